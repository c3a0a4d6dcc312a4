#pragma once
// The variables a print template asks for while it is filled: head fields,
// master-data fields, the amount in capitals, package counts and a few fixed
// values.
#include "core/numbers/Decimal.h"

#include <QString>
#include <QVariant>
#include <functional>

// What the resolver reads of the document being printed.
struct PrintRecords {
    // A head field by name; an invalid QVariant when the head has no such field.
    std::function<QVariant(const QString &field)> head;
    int lineCount = 0;
    // A line's field by name (0-based line); invalid when there is none.
    std::function<QVariant(int line, const QString &field)> line;
    int currentLine = -1; // the line being printed
};

// The answer for a name the resolver leaves to the report itself.
inline const QString kPrintEmpty = QStringLiteral("empty");

// Resolves one template variable. amount is the document's total as exact
// decimal text, title the window's title text. Database errors are thrown
// (DbError) to the printing window.
QString GetPrintValue(const PrintRecords &records, const QString &name, const QString &amount, const QString &title);

// Whole packages and the loose rest of a line's quantity SL, by the goods
// item's units per package (BM_SP.MJSL), exact.
struct PackageSplit {
    Decimal whole;
    Decimal loose;
};
PackageSplit SplitPackages(const PrintRecords &records, int line);

// True (after its warning) when the unit's full name, address or phone is
// still missing: nothing may be printed then.
bool CheckPrintReady();

// A template field reference is accepted only as a plain column name.
bool IsPlainColumnName(const QString &field);
// Values as templates print them: numbers in their shortest form.
QString PrintText(const QVariant &value);
