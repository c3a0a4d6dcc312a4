#pragma once
// Runs a goods picker dialog over the caller's list of codes: the list
// changes only when the user chooses; a database error while opening is
// shown and counts as no choice.
#include "core/db/Db.h"
#include "core/ui/MsgBox.h"

#include <QDialog>
#include <QStringList>

template <class Picker> bool RunGoodsPicker(QWidget *owner, QStringList &list)
{
    try {
        QStringList work = list;
        Picker form(owner, work);
        if (form.exec() != QDialog::Accepted) return false;
        list = work;
        return true;
    } catch (const DbError &e) {
        ErrorBox(owner, QStringLiteral("打开失败！"), e.text());
        return false;
    }
}
