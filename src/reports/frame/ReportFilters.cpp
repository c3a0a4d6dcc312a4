/*
 * Fills the report windows' filter boxes with each row's name as the text and its code as the item
 * data, and reads or sets the chosen code, with "%" standing for no choice.
 */
#include "reports/frame/ReportFilters.h"

#include <QComboBox>

void FillFilterBox(QComboBox *box, const QVector<DbRow> &rows)
{
    const QSignalBlocker block(box);
    box->clear();
    for (const DbRow &r : rows) box->addItem(r.text(QStringLiteral("MC")), r.text(QStringLiteral("BM")));
    SetFilterCode(box, QStringLiteral("%"));
}

QString FilterCode(const QComboBox *box)
{
    const QString code = box->currentData().toString();
    return box->currentIndex() < 0 || code.isEmpty() ? QStringLiteral("%") : code;
}

QString FilterText(const QComboBox *box) { return box->currentText().trimmed(); }

void SetFilterCode(QComboBox *box, const QString &code)
{
    const int at = box->findData(code);
    // A code not in the list selects the first item, or nothing in an empty box.
    box->setCurrentIndex(at >= 0 ? at : (box->count() > 0 ? 0 : -1));
}
