#pragma once
// Lines appended by the spreadsheet import are completed from the goods
// table: every line with a goods code takes what the spreadsheet left empty
// (name, attributes and unit; the barcode and a price of 0 where the kind
// asks for them) from its goods row, and a line that has a quantity and a
// price but no amount gets Round2(SL x DJ), so that no line is posted at no
// value; an amount out of range becomes 0 and its refusal is added to
// `refusals` for the window to show. Values present in the spreadsheet stay
// as imported.
#include "core/db/Db.h"
#include "documents/DocumentKind.h"
#include "documents/DocumentLines.h"

#include <QStringList>

void CompleteImportedLines(const Db &db, DocumentLines &lines, const DocumentKind &kind, QStringList &refusals);
