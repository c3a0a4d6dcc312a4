#pragma once
// "热键(快捷键)定义": the hot keys of the account set, per scope.
#include "core/ui/HotKeyDefinitions.h"
#include "core/ui/HotKeys.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormHotKeyDef;
}

class TFormHotKeyDef : public QDialog {
    Q_OBJECT
public:
    TFormHotKeyDef(QWidget *owner, const QString &scope, Db &db);
    ~TFormHotKeyDef() override;

    HotKeyDefinitions &definitions() { return m_defs; }
    void setScope(const QString &scope);

public slots:
    void tbSaveClick();
    void tbPrintClick();
    void tbDCClick();
    void done(int result) override; // every way of closing passes here

private:
    std::unique_ptr<Ui::TFormHotKeyDef> ui;
    HotKeyDefinitions m_defs;
};

// The editor for the scope; afterwards the given table is read again.
void EditHotKeys(const QString &scope, HotKeyTable *table, QWidget *owner = nullptr);
