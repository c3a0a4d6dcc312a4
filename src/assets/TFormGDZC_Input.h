#pragma once
// The entry form of the register (登记固定资产): the register's current row
// field by field, with its photo. It writes into the register's cache only;
// the register's 保存 stores everything.
#include <QDialog>
#include <memory>

namespace Ui {
class TFormGDZC_Input;
}
class AssetRegister;
class QKeyEvent;
class RowBinder;
class TFormGDZC;

class TFormGDZC_Input : public QDialog {
    Q_OBJECT
public:
    explicit TFormGDZC_Input(TFormGDZC *assets);
    ~TFormGDZC_Input() override;

    // The register's row the form shows (-1 when none).
    int row() const;

public slots:
    void BitBtn1Click(); // 增加
    void BitBtn3Click(); // 装入图片
    void BitBtn4Click(); // 清空图片
    void done(int result) override;

private:
    void moveBy(int delta);
    void showRow();
    void showPicture(const QByteArray &jpeg);
    bool handleKey(QWidget *focus, QKeyEvent *event);

    std::unique_ptr<Ui::TFormGDZC_Input> ui;
    TFormGDZC *m_form;
    AssetRegister &m_assets;
    RowBinder *m_binder;
    bool m_showing = false;
};
