#pragma once
// The period list box and the pair of date pickers it sets.
#include "core/numbers/Periods.h"

class QComboBox;
class QDateTimeEdit;

// Fills the box with the period names, selects the first, shows 20 rows.
void FillPeriodList(QComboBox *box);
// Sets both pickers to the named period around WorkDate; other texts leave
// them unchanged.
void SetPeriod(const QString &period, QDateTimeEdit *from, QDateTimeEdit *to);
