/*
 * Runs CheckGoods over the database with a progress bar and shows the lines it returns. The print
 * button turns that text into a one-column model under the window caption and prints it.
 */
#include "masterdata/TFormCheckError.h"

#include "ui_TFormCheckError.h"

#include "core/print/ReportPrinting.h"
#include "core/ui/MsgBox.h"
#include "masterdata/GoodsCheck.h"
#include "masterdata/GoodsRows.h"

#include <QApplication>
#include <QStandardItemModel>

TFormCheckError::TFormCheckError(QWidget *owner, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormCheckError>()), m_db(db)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormCheckError"));
    setWindowTitle(GoodsRows::Term() + QStringLiteral("资料检测"));
    connect(ui->tbJC, &QToolButton::clicked, this, &TFormCheckError::tbJCClick);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFormCheckError::tbPrintClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
}

TFormCheckError::~TFormCheckError() = default;

QString TFormCheckError::reportText() const { return ui->RichEdit1->toPlainText(); }

void TFormCheckError::tbJCClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->RichEdit1->clear();
    QStringList lines;
    QString failure;
    try {
        lines = CheckGoods(m_db, [this](int done, int total) {
            // The maximum is at least 1, so a total of zero does not give an inverted range.
            ui->ProgressBar1->setRange(1, std::max(1, total));
            ui->ProgressBar1->setValue(done);
        });
    } catch (const DbError &e) {
        failure = e.text();
    }
    ui->RichEdit1->setPlainText(lines.join(QLatin1Char('\n')));
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        ErrorBox(this, QStringLiteral("检测失败！"), failure);
        return;
    }
    MsgBox(this, QStringLiteral("检测完成！"));
}

void TFormCheckError::tbPrintClick()
{
    // The text as a list of lines under the window's caption.
    QStandardItemModel lines;
    lines.setHorizontalHeaderLabels({windowTitle()});
    // One row per line, empty lines included.
    for (const QString &line : ui->RichEdit1->toPlainText().split(QLatin1Char('\n')))
        lines.appendRow(new QStandardItem(line));
    PrintDataSet(windowTitle(), QString(), QString(), 0, 0, 0, 9, &lines, this);
}
