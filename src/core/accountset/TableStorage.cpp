#include "core/accountset/TableStorage.h"

#include "core/db/FillFactor.h"

namespace {
struct Storage {
    const char *table;
    int fillFactor;
};

// A goods row takes about 260 bytes: a page of 8 KiB keeps room for six
// new versions. Room for one would do for the goods of a receipt spread
// over the table; goods entered one after another sit on one page, and a
// receipt of several of them writes that page as often before the
// versions it replaces can be cleared.
constexpr Storage kStorage[] = {
    {"BM_SP", 80},
};
} // namespace

int TableFillFactor(const QString &table)
{
    for (const Storage &s : kStorage)
        if (table.compare(QLatin1String(s.table), Qt::CaseInsensitive) == 0) return s.fillFactor;
    return 100;
}

bool ApplyTableStorage(Db &db, const QString &table)
{
    const int wanted = TableFillFactor(table);
    const int has = ReadFillFactor(db, table);
    if (has == 0 || has == wanted) return false;
    SetFillFactor(db, table, wanted);
    return true;
}

void RewriteWithTableStorage(Db &db, const QString &table)
{
    if (ReadFillFactor(db, table) == 0) return;
    ApplyTableStorage(db, table);
    RewriteUnderFillFactor(db, table);
}
