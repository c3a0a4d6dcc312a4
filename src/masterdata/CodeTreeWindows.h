/*
 * Declares the five tree-window classes, each a CodeTreeWindow built from one Kind function, and
 * the globals that hold their instances. Every class has two constructors: one on a given Db, and
 * a default one, defined in CodeTreeWindows.cpp, that uses the main connection.
 */
#pragma once
// The five tree windows: goods categories, supplier categories, warehouses,
// departments and asset categories, each a description on CodeTreeWindow.
#include "masterdata/CodeTreeWindow.h"

// Each call returns a fresh description, which the window takes by value.
CodeTreeKind GoodsCategoryKind();
CodeTreeKind SupplierCategoryKind();
CodeTreeKind WarehouseKind();
CodeTreeKind DepartmentKind();
CodeTreeKind AssetCategoryKind();

class TFormZL_SPLB : public CodeTreeWindow {
    Q_OBJECT
public:
    TFormZL_SPLB(QWidget *parent, Db &db) : CodeTreeWindow(parent, db, GoodsCategoryKind()) {}
    explicit TFormZL_SPLB(QWidget *parent = nullptr);
    ~TFormZL_SPLB() override;
};
class TFormZL_GHSLB : public CodeTreeWindow {
    Q_OBJECT
public:
    TFormZL_GHSLB(QWidget *parent, Db &db) : CodeTreeWindow(parent, db, SupplierCategoryKind()) {}
    explicit TFormZL_GHSLB(QWidget *parent = nullptr);
    ~TFormZL_GHSLB() override;
};
class TFormZL_CK : public CodeTreeWindow {
    Q_OBJECT
public:
    TFormZL_CK(QWidget *parent, Db &db) : CodeTreeWindow(parent, db, WarehouseKind()) {}
    explicit TFormZL_CK(QWidget *parent = nullptr);
    ~TFormZL_CK() override;
};
class TFormZL_BM : public CodeTreeWindow {
    Q_OBJECT
public:
    TFormZL_BM(QWidget *parent, Db &db) : CodeTreeWindow(parent, db, DepartmentKind()) {}
    explicit TFormZL_BM(QWidget *parent = nullptr);
    ~TFormZL_BM() override;
};
class TFormZL_ZCLB : public CodeTreeWindow {
    Q_OBJECT
public:
    TFormZL_ZCLB(QWidget *parent, Db &db) : CodeTreeWindow(parent, db, AssetCategoryKind()) {}
    explicit TFormZL_ZCLB(QWidget *parent = nullptr);
    ~TFormZL_ZCLB() override;
};

// Each destructor clears its global when the global points to the instance being destroyed.
extern TFormZL_SPLB *FormZL_SPLB;
extern TFormZL_GHSLB *FormZL_GHSLB;
extern TFormZL_CK *FormZL_CK;
extern TFormZL_BM *FormZL_BM;
extern TFormZL_ZCLB *FormZL_ZCLB;
