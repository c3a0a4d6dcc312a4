#pragma once
// Whether a code of a code table may go: rows elsewhere that name it keep
// it. A table describes who names its codes: rows of a particular table
// (a category and everything coded under it), and the columns that the
// account set's catalogue lists for codes of its kind (warehouse, department,
// employee codes in stock rows and documents).
#include "core/db/Db.h"

#include <QStringList>
#include <QVector>

struct CodeUseCheck {
    QString table;   // e.g. BM_SP
    QString column;  // e.g. LB
    bool prefix = false; // the column begins with the code (a category and its sub-categories)
    QString message; // the refusal
};

struct CodeUseGuard {
    QVector<CodeUseCheck> checks;
    QStringList catalogColumns; // looked up through GG_TB_MX
    QString caption;            // "仓库", "部门", ... in the catalogue refusal

    // The refusal for the first rows found that name the code (checks first,
    // then the catalogue columns in order); empty when nothing names it.
    // Throws DbError.
    QString refusal(const Db &db, const QString &code) const;
};
