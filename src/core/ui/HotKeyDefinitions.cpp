/*
 * Backs the hot-key editor. open reads the key catalogue, builds the scope list and sets up the
 * grid's columns, and setScope loads the GG_KEY_HOT rows of one scope. Each edit of a modifier
 * check box or of the key recomputes the hidden modifier value and the shown shortcut. save writes
 * the rows in one guarded transaction. open has to come before setScope, since it defines the
 * grid's columns and fills the key names that recompute reads.
 */
#include "core/ui/HotKeyDefinitions.h"

#include "core/kinds/KindRegistry.h"
#include "core/ui/GuardedWrite.h"
#include "core/ui/MsgBox.h"
#include "core/ui/RightChecks.h"
#include "core/session/SessionState.h"

#include <QHash>

#include <algorithm>
#include <climits>


namespace {
// A check-box cell counts as set when its trimmed text is "T" or "t"; any other text, null
// included, is false.
bool isTrue(const QVariant &v) { return v.toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0; }
} // namespace

QVector<HotKeyScope> HotKeyScopes(const Db &db)
{
    // Every document kind has its scope, printable or not, in the order the
    // catalogue lists the kinds' header tables; then the other windows with
    // hot keys of their own, which are known by their print rows below 80
    // (the goods labels).
    QHash<QString, int> place;
    // Each header table's position in catalogue order, keyed upper-case so that differences in
    // case between the catalogue and the kinds still match.
    for (const DbRow &r : db.rows(QStringLiteral("select TableName from GG_TB_ZB order by ID")))
        place.insert(r.text(QStringLiteral("TableName")).toUpper(), int(place.size()));
    QVector<const KindFacts *> kinds = RegisteredKindFacts();
    // Kinds whose header table is not in the catalogue sort last, and stable_sort keeps them in
    // registry order among themselves.
    const auto placeOf = [&place](const KindFacts *k) { return place.value(k->headerTable().toUpper(), INT_MAX); };
    std::stable_sort(kinds.begin(), kinds.end(),
                     [&](const KindFacts *a, const KindFacts *b) { return placeOf(a) < placeOf(b); });
    // Each scope's id is its position: 0 is the all-scopes entry "%", then the kinds in sorted
    // order, then the print rows.
    QVector<HotKeyScope> scopes{{0, QStringLiteral("%"), QStringLiteral("全部")}};
    for (const KindFacts *k : kinds) scopes << HotKeyScope{int(scopes.size()), k->code, k->caption};
    for (const DbRow &r : db.rows(QStringLiteral("select ID,ShortName,FullName from GG_PZ where ID<80 order by ID"))) {
        const QString code = r.text(QStringLiteral("ShortName"));
        // A print row whose short name is already a registered kind is skipped, so that kind's
        // scope is not added a second time.
        if (!FindKindFacts(code)) scopes << HotKeyScope{int(scopes.size()), code, r.text(QStringLiteral("FullName"))};
    }
    return scopes;
}

HotKeyDefinitions::HotKeyDefinitions(Db &db) : m_db(db)
{
    // The default right check; setRightCheck can replace it, and an empty function makes save skip
    // the check.
    m_rightDenied = [this](QWidget *w, const QString &code) { return CheckOtherRight(m_db, w, code); };
    QObject::connect(&m_rows, &GridModel::fieldChanged, [this](int row, const QString &field) {
        static const QStringList sources{QStringLiteral("CTRL"), QStringLiteral("ALT"), QStringLiteral("SHIFT"),
                                         QStringLiteral("KEY_VALUE")};
        // Only edits to the three modifiers and the key start a recompute; m_recomputing ignores
        // any change notice raised while recompute writes the row itself.
        if (!m_recomputing && sources.contains(field.toUpper())) recompute(row);
    });
}

void HotKeyDefinitions::open()
{
    m_keyNames.clear();
    for (const DbRow &r : m_db.rows(QStringLiteral("select * from GG_KEY_LIST order by XH")))
        m_keyNames << qMakePair(r.value(QStringLiteral("KEY_VALUE")).toInt(), r.text(QStringLiteral("KEY_NAME")));

    m_scopes = HotKeyScopes(m_db);

    GridColumn xh = GridColumn::integer(QStringLiteral("XH"), QStringLiteral("序号")).withWidth(45);
    GridColumn item = GridColumn::text(QStringLiteral("ITEM"), QStringLiteral("命令"), 50).withWidth(220);
    item.displayText = [](const QVariant &v) {
        // For display only, the command text shows the session's term for goods in place of 物品.
        return v.toString().replace(QStringLiteral("物品"), Session().GoodsTerm);
    };
    GridColumn ctrl = GridColumn::text(QStringLiteral("CTRL"), QStringLiteral("Ctrl"), 1).withWidth(45).asCheckBox().asEditable();
    GridColumn alt = GridColumn::text(QStringLiteral("ALT"), QStringLiteral("Alt"), 1).withWidth(45).asCheckBox().asEditable();
    GridColumn shift = GridColumn::text(QStringLiteral("SHIFT"), QStringLiteral("Shift"), 1).withWidth(45).asCheckBox().asEditable();
    GridColumn key = GridColumn::integer(QStringLiteral("KEY_VALUE"), QStringLiteral("键")).withWidth(80).asEditable();
    // The key column's lookup pairs each key code in the catalogue with its name.
    for (const auto &k : m_keyNames) key.lookup << qMakePair(QVariant(k.first), k.second);
    GridColumn list = GridColumn::text(QStringLiteral("KEY_LIST"), QStringLiteral("热键"), 50).withWidth(130);
    // The hidden modifier sum that recompute keeps up to date for the save.
    GridColumn mod = GridColumn::integer(QStringLiteral("MOD_VALUE")).asHidden();
    m_rows.setColumns({xh, item, ctrl, alt, shift, key, list, mod});
}

void HotKeyDefinitions::setScope(const QString &scope)
{
    m_scope = scope;
    QString sql = QStringLiteral("select * from GG_KEY_HOT");
    QVariantList params;
    // With a scope, RANGE must contain the scope followed by a comma, matched case-insensitively
    // through ciLike; scope "ABC" gives the pattern "%ABC,%".
    if (scope != QLatin1String("%")) {
        sql += QStringLiteral(" where ") + m_db.ciLike(QStringLiteral("RANGE"));
        params << QStringLiteral("%") + scope + QStringLiteral(",%");
    }
    m_rows.loadRows(m_db.rows(sql + QStringLiteral(" order by XH"), params));
}

QString HotKeyDefinitions::ShortcutText(bool ctrl, bool alt, bool shift, const QString &keyName)
{
    // The modifiers always come in the order Ctrl, Alt, Shift, ahead of the key's name.
    return (ctrl ? QStringLiteral("Ctrl+") : QString()) + (alt ? QStringLiteral("Alt+") : QString())
           + (shift ? QStringLiteral("Shift+") : QString()) + keyName;
}

void HotKeyDefinitions::recompute(int row)
{
    m_recomputing = true;
    const bool ctrl = isTrue(m_rows.value(row, QStringLiteral("CTRL")));
    const bool alt = isTrue(m_rows.value(row, QStringLiteral("ALT")));
    const bool shift = isTrue(m_rows.value(row, QStringLiteral("SHIFT")));
    // The same weights as ModifierValue (Alt 1, Ctrl 2, Shift 4), so Ctrl with Shift gives 2 + 4 =
    // 6.
    m_rows.setValue(row, QStringLiteral("MOD_VALUE"), 2 * int(ctrl) + int(alt) + 4 * int(shift));
    const QVariant key = m_rows.value(row, QStringLiteral("KEY_VALUE"));
    // Without a key, the shown shortcut is cleared even when modifiers are checked.
    if (key.isNull() || key.toString().isEmpty()) {
        m_rows.setValue(row, QStringLiteral("KEY_LIST"), QString());
    } else {
        QString name;
        // A code missing from the catalogue leaves the name empty; if a code is listed twice, the
        // later name wins.
        for (const auto &k : m_keyNames)
            if (k.first == key.toInt()) name = k.second;
        m_rows.setValue(row, QStringLiteral("KEY_LIST"), ShortcutText(ctrl, alt, shift, name));
    }
    m_recomputing = false;
}

bool HotKeyDefinitions::save(QWidget *window)
{
    // The right is checked once for each editor: after one pass, later saves skip it, and a denial
    // writes nothing.
    if (!m_passed) {
        if (m_rightDenied && m_rightDenied(window, QStringLiteral("SetupHotKey"))) return false;
        m_passed = true;
    }
    // GuardedWrite is told not to announce success, since the message below comes only after the
    // cache is committed.
    if (!GuardedWrite(m_db, window, QStringLiteral("保存"), [&] { m_rows.applyUpdates(m_db, QStringLiteral("GG_KEY_HOT"), {QStringLiteral("XH")}); }, false)) return false;
    // The grid's changes are marked saved only after the transaction committed, so a failed save
    // leaves them pending for another try.
    m_rows.commitCache();
    MsgBox(window, QStringLiteral("保存成功！"), QStringLiteral("提示："));
    return true;
}
