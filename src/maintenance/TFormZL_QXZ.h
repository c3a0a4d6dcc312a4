#pragma once
// The right groups' table editor (权限组定义), a modal dialog over
// RightGroupList: code, name and 启用 of every group, new rows with the next
// code, save, export and print.
#include "maintenance/RightGroupList.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormZL_QXZ;
}
class GridView;

class TFormZL_QXZ : public QDialog {
    Q_OBJECT
public:
    explicit TFormZL_QXZ(QWidget *owner);
    TFormZL_QXZ(QWidget *owner, Db &db);
    ~TFormZL_QXZ() override;

    RightGroupList &groups() { return m_groups; }
    GridView *grid() const;

public slots:
    bool tbSaveClick();
    void tbDCClick();
    void tbPrintClick();
    void insertRow();
    void deleteRow();
    void done(int result) override; // every way of closing passes here

private:
    std::unique_ptr<Ui::TFormZL_QXZ> ui;
    RightGroupList m_groups;
};
