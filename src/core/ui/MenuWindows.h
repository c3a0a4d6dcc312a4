#pragma once
// The windows behind the main menu's items. The menu itself (captions,
// rights, shortcuts, toolbar buttons, navigation codes) is fixed in the main
// window; each window registers here under its menu item's name, so the
// menu opens it without knowing its class. An item with no registered
// window stays in the menu, obeys its right, and says that it is not
// provided yet (the main window's message).
//
// A child window (one instance, its own tab; see core/MdiChild.h):
//
//     TFormZL_BM *FormZL_BM = nullptr;
//     KG_REGISTER_MENU_CHILD(ZL_BM, TFormZL_BM, FormZL_BM)
//
// A modal dialog (created, run, freed; the main window acts on its result):
//
//     KG_REGISTER_MENU_DIALOG(XT_Backup, TFormZT_Backup)
//
// or, when the window needs more than a parent to be built:
//
//     RegisterMenuWindow("XT_ReLogin", [](QWidget *main) { TFormReLogin d(main); return d.exec(); });
//
// The registering source file must live in one of the window folders
// (src/app, src/masterdata, ...): those make the window library, whose
// statics run when the program or a test loads it.
#include "core/ui/MdiChild.h"

#include <QString>
#include <functional>

// Opens the window for the main window `owner`; the return value is the
// dialog's result (QDialog::exec()), or 0 for a child window.
using MenuWindowOpener = std::function<int(QWidget *owner)>;

// Returns true so that it can initialise a static.
bool RegisterMenuWindow(const QString &item, MenuWindowOpener opener);
MenuWindowOpener FindMenuWindow(const QString &item);
bool HasMenuWindow(const QString &item);

// Runs a menu item as the main window's menu does, its right tested, for a
// window that offers another window of the menu (a command node of a
// tree). Nothing happens while no main window has set its handler.
void RunMenuItem(const QString &item);
void SetMenuItemRunner(std::function<void(const QString &item)> runner);

#define KG_MENU_CONCAT2(a, b) a##b
#define KG_MENU_CONCAT(a, b) KG_MENU_CONCAT2(a, b)

#define KG_REGISTER_MENU_CHILD(item, Class, global)                                               \
    static const bool KG_MENU_CONCAT(kgMenuChild_, item) = RegisterMenuWindow(                    \
        QStringLiteral(#item), [](QWidget *) { ShowChildForm(global); return 0; });

#define KG_REGISTER_MENU_DIALOG(item, Class)                                                      \
    static const bool KG_MENU_CONCAT(kgMenuDialog_, item) = RegisterMenuWindow(                   \
        QStringLiteral(#item), [](QWidget *owner) { Class dlg(owner); return dlg.exec(); });
