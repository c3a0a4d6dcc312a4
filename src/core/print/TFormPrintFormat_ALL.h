#pragma once
// The setup dialog of one print format: the template file, preview, rows
// per page and copies. Closing it in any way keeps the values.
#include "core/print/PrintFormat.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormPrintFormat_ALL;
}
class PrintFormatSetup;

class TFormPrintFormat_ALL : public QDialog {
    Q_OBJECT
public:
    // Reads the format; database errors are thrown (DbError).
    TFormPrintFormat_ALL(QWidget *owner, const QString &shortName, PrintFormatKind kind);
    ~TFormPrintFormat_ALL() override;

    PrintFormatSetup &setup() { return *m_setup; }

public slots:
    void browse();
    void design();
    void done(int result) override;

private:
    void takeValues();

    Ui::TFormPrintFormat_ALL *ui;
    std::unique_ptr<PrintFormatSetup> m_setup;
    bool m_saved = false;
};
