#pragma once
// The page bar of a paged list: first, prior, next and last buttons and the
// label with the position.
class QAbstractButton;
class QLabel;

// Buttons enabled as the position allows, the label "第p页 共P页 记录总数：N";
// with paging off (page size 0) all disabled and the label hidden.
void ShowPageInfo(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, int recordCount,
                  int pageCount, int page, int pageSize, QLabel *label, QAbstractButton *last);
