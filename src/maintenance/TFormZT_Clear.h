#pragma once
// 帐套数据清理: the catalogue's tables (all but the system's own) with a
// tick each, ticked by group or one by one, emptied on 开始; and the
// removal of disabled goods that nothing uses. The ticks live only in the
// window. Modal.
#include <QDialog>

class QCheckBox;
class QStandardItemModel;
namespace Ui { class TFormZT_Clear; }

class TFormZT_Clear : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_Clear(QWidget *parent = nullptr);
    ~TFormZT_Clear() override;
    QStandardItemModel *tables() const { return m_model; }

public slots:
    void CheckBox1Click(QCheckBox *box);
    void tbStartClick();
    void BitBtn1Click();

private:
    QStringList tickedTables() const;
    Ui::TFormZT_Clear *ui;
    QStandardItemModel *m_model = nullptr;
};
