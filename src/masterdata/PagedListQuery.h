#pragma once
// The list a paged list panel shows: a node of the category tree, the
// filter field and text, the page and the page size. The rules classes
// read their rows from it; the panel keeps the one shown.
#include <QString>

struct PagedListQuery {
    QString node = QStringLiteral("%"); // tree node code
    QString filterField = QStringLiteral("全部");
    QString filterText;
    int page = 1;
    int pageSize = 0;
};
