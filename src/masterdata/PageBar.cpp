/*
 * Sets the page bar from a loaded page: the label shows page, page count and record total, and the
 * buttons follow the position.
 */
#include "masterdata/PageBar.h"

#include <QAbstractButton>
#include <QLabel>

void ShowPageInfo(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, int recordCount,
                  int pageCount, int page, int pageSize, QLabel *label, QAbstractButton *last)
{
    const auto enable = [](QAbstractButton *b, bool on) {
        if (b) b->setEnabled(on);
    };
    if (pageSize <= 0) {
        for (QAbstractButton *b : {first, prior, next, last}) enable(b, false);
        if (label) label->setVisible(false);
        return;
    }
    if (label) {
        label->setVisible(true);
        label->setText(QStringLiteral("第%1页 共%2页 记录总数：%3").arg(page).arg(pageCount).arg(recordCount));
    }
    // A single page, or none, leaves nowhere to move, though the label stays shown.
    if (pageCount <= 1) {
        for (QAbstractButton *b : {first, prior, next, last}) enable(b, false);
        return;
    }
    // Page 2 of 5 enables all four buttons; page 5 of 5 leaves only first and prior enabled.
    const bool atStart = page <= 1;
    const bool atEnd = page >= pageCount;
    enable(first, !atStart);
    enable(prior, !atStart);
    enable(next, !atEnd);
    enable(last, !atEnd);
}
