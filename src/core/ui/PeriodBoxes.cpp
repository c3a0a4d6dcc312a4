/*
 * Fills a combo box with the period names and sets a pair of date pickers from a named period,
 * computed around the session's WorkDate.
 */
#include "core/ui/PeriodBoxes.h"

#include "core/session/SessionState.h"

#include <QComboBox>
#include <QDateTimeEdit>

void FillPeriodList(QComboBox *box)
{
    box->clear();
    box->addItems(PeriodNames());
    box->setCurrentIndex(0);
    box->setMaxVisibleItems(20);
}

void SetPeriod(const QString &period, QDateTimeEdit *from, QDateTimeEdit *to)
{
    const auto range = PeriodRange(period, Session().WorkDate);
    // An unknown name gives no range; a null picker is skipped.
    if (!range) return;
    if (from) from->setDate(range->first);
    if (to) to->setDate(range->second);
}
