#pragma once
// One defined query condition: what the list shows (item, comparison,
// value) and what it asks of the query (a column, an operator and a value
// that is always bound). Its text form — "Z.CKBM = '01'" — is what
// GG_CXTJ.Z2 keeps; text read back is parsed into column, operator and
// value again, so nothing stored or typed ever becomes part of a statement.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"
#include "reports/conditions/ConditionItems.h"

#include <QDate>
#include <QVariant>
#include <optional>

struct DefinedCondition {
    QString caption;    // XM: the item's caption when the condition was added
    QString shownOp;    // FH: "=", "<", ">", "属于", "包含", ">=", "<="
    QString shownValue; // Z1
    QString column;     // a column, optionally qualified ("Z.CKBM")
    QString op;         // "=", "<", ">", ">=", "<" or "like"
    QVariant value;     // text, or a Decimal for the numbers

    // The condition as text (GG_CXTJ.Z2).
    QString text() const;
    // The condition with its value bound: "Z.CKBM = ?". LIKE ignores letter
    // case on both engines, as the original engines compared; its pattern
    // names "\" as the escape character, so codes and typed texts in it
    // (passed through LikeLiteral) match as they stand.
    SqlCondition bound(const Db &db) const;
};

// A column name, optionally qualified by one alias: the only form a
// condition's column may take.
bool IsConditionColumn(const QString &column);

// Reads a condition text back; nullopt for anything but a column, an
// operator of the list and one quoted text or plain number.
std::optional<DefinedCondition> ParseConditionText(const QString &text);

// The conditions each page of the dialog adds. An empty value, nothing
// chosen, a number that is none, or an item whose column is not a plain
// column adds nothing (nullopt / empty).
std::optional<DefinedCondition> LookupCondition(const ConditionItem &item, const ConditionChoice &choice);
std::optional<DefinedCondition> CodeCondition(const ConditionItem &item, const QString &code, const QString &name);
// op is "=", "<" or ">"; the text must be a plain number (digits and at
// most one point).
std::optional<DefinedCondition> NumberCondition(const ConditionItem &item, const QString &op, const QString &text);
std::optional<DefinedCondition> TextCondition(const ConditionItem &item, const QString &text);
// Two conditions covering both days whole: from 00:00:00, and before the
// day after the end (shown as "<=" to 23:59:59).
QVector<DefinedCondition> DateConditions(const ConditionItem &item, const QDate &from, const QDate &to);

// The conditions joined by " and " in list order (the caller adds its own
// " and " in front); empty for none.
SqlCondition JoinConditions(const Db &db, const QVector<DefinedCondition> &conditions);
