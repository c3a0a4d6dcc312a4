#pragma once
// The rules of the hot-key editor: the rows of GG_KEY_HOT for a scope,
// the assignable keys, the modifier value and shown shortcut kept in step
// with every edit, and the save in one transaction.
#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <functional>

class QWidget;

struct HotKeyScope {
    int id = 0; // its place in the list
    QString shortName; // "%" for all scopes
    QString fullName;
};

// The scopes the editor offers: "全部", every registered document kind
// (core/kinds/KindRegistry.h) and the other windows with hot keys.
QVector<HotKeyScope> HotKeyScopes(const Db &db);

class HotKeyDefinitions {
public:
    using RightCheck = std::function<bool(QWidget *window, const QString &code)>;

    explicit HotKeyDefinitions(Db &db);

    // The key catalogue and the scope list (HotKeyScopes).
    void open();
    const QVector<QPair<int, QString>> &keyNames() const { return m_keyNames; }
    const QVector<HotKeyScope> &scopes() const { return m_scopes; }

    // Reads the rows that apply to the scope ("%": all).
    void setScope(const QString &scope);
    QString scope() const { return m_scope; }
    GridModel &rows() { return m_rows; }

    bool hasUnsavedData() const { return m_rows.hasPendingChanges(); }
    // 保存: the first save checks the right SetupHotKey.
    bool save(QWidget *window);
    void setRightCheck(RightCheck check) { m_rightDenied = std::move(check); }

    // "Ctrl+" "Alt+" "Shift+" and the key's name; empty without a key.
    static QString ShortcutText(bool ctrl, bool alt, bool shift, const QString &keyName);

private:
    void recompute(int row);

    Db &m_db;
    QString m_scope;
    GridModel m_rows;
    QVector<QPair<int, QString>> m_keyNames;
    QVector<HotKeyScope> m_scopes;
    bool m_passed = false;
    bool m_recomputing = false;
    RightCheck m_rightDenied;
};
