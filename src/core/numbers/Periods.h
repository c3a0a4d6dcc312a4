#pragma once
// Named periods ("今天", "上月", ...) that fill a pair of date pickers.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class QComboBox;
class QDateTimeEdit;

// The items of a period list in order; the first ("时段选择") is a title.
QStringList PeriodNames();
// First and last day of the named period around workDate; nullopt for the
// title or any other text.
std::optional<std::pair<QDate, QDate>> PeriodRange(const QString &period, const QDate &workDate);
// Fills the box with the period names, selects the first, shows 20 rows.
void FillPeriodList(QComboBox *box);
// Sets both pickers to the named period around WorkDate; other texts leave
// them unchanged.
void SetPeriod(const QString &period, QDateTimeEdit *from, QDateTimeEdit *to);
