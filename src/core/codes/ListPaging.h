#pragma once
// Keyset paging of long lists: page p shows the first n rows whose key lies
// above the largest key of the first n*(p-1) rows, so no page needs an
// offset; the record count is a separate count(*).
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"

#include <QVector>

// Table, key and fields (a comma list of columns, or "*") must be plain
// identifiers: the statement builders throw DbError otherwise.
struct PageRequest {
    QString table;
    QString keyField;
    QString fields = QStringLiteral("*");
    SqlCondition condition; // without "where"
    int page = 1;
    int pageSize = 0; // 0: no paging, every row
    // The condition is a search no index serves: the rows that match are
    // sorted rather than found by walking the key's index.
    bool sortMatches = false;
};

struct PageResult {
    QVector<DbRow> rows;
    int recordCount = 0;
    int pageCount = 0;
};

// The statement of one page (pure; for the list models that run it).
SqlCondition BuildPageSql(const Db &db, const PageRequest &request);

// Reads one page. With paging off the counts are only reset when the list
// is empty (they keep the values passed in through result otherwise).
void OpenPage(const Db &db, const PageRequest &request, PageResult &result);
PageResult OpenPage(const Db &db, const PageRequest &request);
