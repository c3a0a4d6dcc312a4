#pragma once
// The account set's own keyboard shortcuts (GG_KEY_HOT): per document
// scope, a modifier combination (Alt 1 + Ctrl 2 + Shift 4) and a key code
// map to an action number that the window carries out.
#include <QString>
#include <QVector>
#include <Qt>

class Db;
class QKeyEvent;

struct HotKey {
    int actionNo = 0; // XH
    int modValue = 0; // MOD_VALUE
    int keyValue = 0; // KEY_VALUE, a Windows virtual-key code as the data carry them
};

// The hot keys of one scope with a key assigned, ordered by modifier value
// and key code.
struct HotKeyTable {
    QString scope;
    QVector<HotKey> keys;
    bool isOpen = false;
};

// Alt 1 + Ctrl 2 + Shift 4.
int ModifierValue(Qt::KeyboardModifiers modifiers);
// The virtual-key code of a Qt key (0 when it has none): letters and digits
// are their characters, F1 = 0x70, the keypad keys are told apart.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The rows whose RANGE lists the scope followed by a comma.
HotKeyTable OpenHotKeys(Db &db, const QString &scope);
HotKeyTable OpenHotKeys(const QString &scope); // on the open account set

// The action number of the key, 0 when none; also kept in Session().HotKeyNo.
int FindHotKey(int virtualKey, Qt::KeyboardModifiers modifiers, const HotKeyTable &table);
int FindHotKey(const QKeyEvent *event, const HotKeyTable &table);
