/*
 * Turns a Qt key press into the account set's hot-key action number. VirtualKeyCode maps the Qt
 * key to its virtual-key code, and ModifierValue sums the modifiers. FindHotKey then searches a
 * table that OpenHotKeys read for one scope. FindHotKey also stores its result in the session, so
 * the last look-up stays visible outside the caller.
 */
#include "core/ui/HotKeys.h"

#include "core/session/DataModule.h"
#include "core/db/Db.h"
#include "core/session/SessionState.h"

#include <QKeyEvent>

int ModifierValue(Qt::KeyboardModifiers modifiers)
{
    // Meta and keypad modifiers add nothing; Ctrl+Shift gives 2 + 4 = 6.
    return (modifiers & Qt::AltModifier ? 1 : 0) + (modifiers & Qt::ControlModifier ? 2 : 0)
           + (modifiers & Qt::ShiftModifier ? 4 : 0);
}

int VirtualKeyCode(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad keys are tested first so that the keypad digits and operators get their own codes:
    // keypad 5 gives 0x60 + 5 = 0x65, while the main-row 5 gives 0x35.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return 0x6A;
        case Qt::Key_Plus: return 0x6B;
        case Qt::Key_Minus: return 0x6D;
        case Qt::Key_Period: return 0x6E;
        case Qt::Key_Slash: return 0x6F;
        case Qt::Key_Enter: return 0x0D;
        default: break;
        }
    }
    // Letters, digits and function keys map by offset: Key_C gives 0x41 + 2 = 0x43, and F3 gives
    // 0x70 + 2 = 0x72.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x30 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    // Backtab, which Qt reports for Shift+Tab, gets the same code as Tab; the Shift arrives
    // through the modifiers.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    case Qt::Key_QuoteLeft: return 0xC0;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_Apostrophe: return 0xDE;
    // Keys with no entry give 0, which FindHotKey never matches.
    default: return 0;
    }
}

HotKeyTable OpenHotKeys(Db &db, const QString &scope)
{
    HotKeyTable table;
    table.scope = scope;
    // Only rows with a key are read, and RANGE must contain the scope followed by a comma, matched
    // case-insensitively.
    const auto rows = db.rows(QStringLiteral("select XH,MOD_VALUE,KEY_VALUE from GG_KEY_HOT where KEY_VALUE is not null and ")
                                  + db.ciLike(QStringLiteral("RANGE")) + QStringLiteral(" order by MOD_VALUE,KEY_VALUE"),
                              {QStringLiteral("%") + scope + QStringLiteral(",%")});
    for (const DbRow &r : rows)
        table.keys << HotKey{r.value(QStringLiteral("XH")).toInt(), r.value(QStringLiteral("MOD_VALUE")).toInt(),
                             r.value(QStringLiteral("KEY_VALUE")).toInt()};
    // Marks that the table was read, even when no rows matched.
    table.isOpen = true;
    return table;
}

// Reads through the data module's main connection, so FormDM must exist by then.
HotKeyTable OpenHotKeys(const QString &scope) { return OpenHotKeys(FormDM->MainConnection, scope); }

int FindHotKey(int virtualKey, Qt::KeyboardModifiers modifiers, const HotKeyTable &table)
{
    const int mod = ModifierValue(modifiers);
    int found = 0;
    // The first matching row in table order wins; a key code of 0 matches nothing.
    if (virtualKey != 0)
        for (const HotKey &k : table.keys)
            if (k.modValue == mod && k.keyValue == virtualKey) {
                found = k.actionNo;
                break;
            }
    // Written on every look-up, 0 included, so a key that is not a hot key clears the previous
    // number.
    Session().HotKeyNo = found;
    return found;
}

int FindHotKey(const QKeyEvent *event, const HotKeyTable &table)
{
    return FindHotKey(VirtualKeyCode(event->key(), event->modifiers()), event->modifiers(), table);
}
