#pragma once
// Table import and export (数据导入导出): the catalogue's tables with
// ticks and group boxes, the operation (import adding or replacing,
// export), the file type and the folder. Modal.
#include <QDialog>

namespace Ui { class TFormZT_InOut; }
class CatalogTableTicks;
class QToolButton;

class TFormZT_InOut : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_InOut(QWidget *parent = nullptr);
    ~TFormZT_InOut() override;
    CatalogTableTicks *tables() const { return m_tables; }

public slots:
    void tbStartClick();
    void Image1Click();
    void CheckBox1Click(); // every group box

protected:
    void done(int result) override; // keeps the folder in Default.ini

private:
    Ui::TFormZT_InOut *ui;
    CatalogTableTicks *m_tables;
    QToolButton *m_start = nullptr;
};
