#pragma once
// A piece of a where clause together with the values bound to its "?"
// marks, in order. Conditions built from stored or typed text travel in this
// form so that the text never becomes part of the SQL.
#include <QString>
#include <QVariantList>

struct SqlCondition {
    QString sql;         // e.g. " and CKBM in (?,?,?)"
    QVariantList params; // the values of its "?" marks

    bool isEmpty() const { return sql.isEmpty(); }
    SqlCondition &operator+=(const SqlCondition &o)
    {
        sql += o.sql;
        params += o.params;
        return *this;
    }
};
