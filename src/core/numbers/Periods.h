#pragma once
// Named periods ("今天", "上月", ...) that fill a pair of date pickers
// (the list box and the pickers: core/ui/PeriodBoxes.h).
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The items of a period list in order; the first ("时段选择") is a title.
QStringList PeriodNames();
// First and last day of the named period around workDate; nullopt for the
// title or any other text.
std::optional<std::pair<QDate, QDate>> PeriodRange(const QString &period, const QDate &workDate);
