#pragma once
// The lists one asset owns, each a modal window over AssetSubList: its
// parts (登记固定资产部件, with the default parts list) and its history
// (登记固定资产历史记录). The asset number is given by the caller or typed.
#include "assets/AssetSubList.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormGDZC_SubList;
}
class GridView;
class QKeyEvent;

class TFormGDZC_SubList : public QDialog {
    Q_OBJECT
public:
    TFormGDZC_SubList(QWidget *owner, const AssetSubListKind &kind, const QString &number, Db &db);
    ~TFormGDZC_SubList() override;

    AssetSubList &list() { return m_list; }
    GridView *grid() const;

public slots:
    bool tbSaveClick();
    void Button_SaveClick();
    void Button_GetClick();
    // Loads the number in the box (leaving the box after a change).
    void Edit_IDExit();
    int insertRow();
    void deleteRow();
    void done(int result) override; // every way of closing passes here

private:
    // The number box was changed: unsaved rows are saved or let go first.
    void numberEdited();
    bool handleKey(QWidget *focus, QKeyEvent *event);
    void showAsset();

    std::unique_ptr<Ui::TFormGDZC_SubList> ui;
    AssetSubList m_list;
    bool m_numberChanged = false;
};

class TFormGDZC_AddBJ : public TFormGDZC_SubList {
    Q_OBJECT
public:
    explicit TFormGDZC_AddBJ(QWidget *owner, const QString &number = {});
    TFormGDZC_AddBJ(QWidget *owner, const QString &number, Db &db);
};

class TFormGDZC_AddJL : public TFormGDZC_SubList {
    Q_OBJECT
public:
    explicit TFormGDZC_AddJL(QWidget *owner, const QString &number = {});
    TFormGDZC_AddJL(QWidget *owner, const QString &number, Db &db);
};
