#pragma once
// The dialog of a flat code list: toolbar, navigator and the cached grid of
// every row; centred on the main window with a fixed size. Each list is a
// description (FlatListKind) on this base.
#include "masterdata/FlatCodeList.h"

#include <QDialog>

class GridView;
class QKeyEvent;

class CodeListDialog : public QDialog {
    Q_OBJECT
public:
    CodeListDialog(QWidget *owner, Db &db, FlatListKind kind);

    FlatCodeList &list() { return m_list; }
    GridView *grid() const { return m_grid; }
    // Walks the rows for a missing code, then writes; false when refused or
    // failed (after the message).
    bool save();
    void done(int result) override; // every way of closing passes here

public slots:
    void tbSaveClick() { save(); }
    void tbDCClick();
    void tbPrintClick();
    void insertRow();
    void deleteRow();

private:
    FlatCodeList m_list;
    GridView *m_grid = nullptr;
};

FlatListKind PositionListKind();
FlatListKind AcquisitionListKind();
FlatListKind UseStateListKind();
FlatListKind PinyinTableKind();

class TFormZL_ZW : public CodeListDialog {
    Q_OBJECT
public:
    TFormZL_ZW(QWidget *owner, Db &db) : CodeListDialog(owner, db, PositionListKind()) {}
    explicit TFormZL_ZW(QWidget *owner = nullptr);
};
class TFormZL_ZJFS : public CodeListDialog {
    Q_OBJECT
public:
    TFormZL_ZJFS(QWidget *owner, Db &db) : CodeListDialog(owner, db, AcquisitionListKind()) {}
    explicit TFormZL_ZJFS(QWidget *owner = nullptr);
};
class TFormZL_SYZT : public CodeListDialog {
    Q_OBJECT
public:
    TFormZL_SYZT(QWidget *owner, Db &db) : CodeListDialog(owner, db, UseStateListKind()) {}
    explicit TFormZL_SYZT(QWidget *owner = nullptr);
};
class TFormZL_PY : public CodeListDialog {
    Q_OBJECT
public:
    TFormZL_PY(QWidget *owner, Db &db) : CodeListDialog(owner, db, PinyinTableKind()) {}
    explicit TFormZL_PY(QWidget *owner = nullptr);
};
