#pragma once
// A supplier or goods code typed into a report's box, looked up as the
// report windows do: the code itself and, when the user left the box (not
// after a picker), the initials holding the text.
#include "core/db/Db.h"

#include <optional>

class QWidget;

// The rows of a code list (BM_GHS, BM_SP) whose code is the text or, when
// asked, whose initials hold it, in code order.
QVector<DbRow> CodeMatches(const Db &db, const QString &table, const QString &text, bool byInitials);

// The supplier a typed text gives: "无符合条件的供货商！" when none matches
// (an empty row is returned), the chooser when several do (the supplier its
// cursor ended on is taken, chosen or not). nullopt when the read failed,
// which is shown.
std::optional<DbRow> LookUpSupplier(QWidget *owner, const Db &db, const QString &text, bool byInitials);
