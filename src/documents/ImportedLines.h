#pragma once
// Lines appended by the spreadsheet import pass the checks of a typed code
// and are then completed.
//
// TakeImportedGoods runs on each line as it is appended: its goods code is
// looked up as a typed code is (`lookup`, the exact code), a code that
// finds nothing refuses the line naming the code (the import names the
// sheet row), and found goods fill the line's goods facts (`fill`, the
// routine of a typed code), whatever the sheet gave for name, unit or
// attributes; quantities and prices stay as the sheet gave them.
//
// CompleteImportedLines runs once the import is over: a line whose price is
// 0 takes the goods' price where the kind asks for it, and a line that has
// a quantity and a price but no amount gets Round2(SL x DJ), so that no
// line is posted at no value; an amount out of range becomes 0 and its
// refusal is added to `refusals` for the window to show.
#include "core/db/Db.h"
#include "documents/DocumentKind.h"
#include "documents/DocumentLines.h"

#include <QStringList>
#include <functional>

using ImportedGoodsLookup = std::function<QVector<DbRow>(const QString &code)>;
using ImportedGoodsFill = std::function<void(int row, const DbRow &goods)>;

// Empty when the line takes the goods; else why not, starting with the
// code column's title.
QString TakeImportedGoods(const GridModel &lines, int row, const ImportedGoodsLookup &lookup, const ImportedGoodsFill &fill,
                          const QString &goodsTerm);

void CompleteImportedLines(const Db &db, DocumentLines &lines, const DocumentKind &kind, QStringList &refusals);
