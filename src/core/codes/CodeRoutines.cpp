#include "core/codes/CodeRoutines.h"

#include "core/db/LikeLiteral.h"

#include <QRegularExpression>

namespace {

bool allDigits(const QString &s)
{
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Decimal text plus one, as long as needed: "0199" -> "0200", "99" -> "100".
QString incremented(const QString &digits)
{
    QString s = digits;
    int i = s.size() - 1;
    for (; i >= 0; --i) {
        if (s[i] == QLatin1Char('9')) {
            s[i] = QLatin1Char('0');
        } else {
            s[i] = QChar(s[i].unicode() + 1);
            break;
        }
    }
    if (i < 0) s.prepend(QLatin1Char('1'));
    return s;
}

// Number plus one written back with leading zeros to the old width (a
// longer result keeps all its digits): "09" -> "10", "0199" -> "0200".
// Empty when the text is no number.
QString nextSerial(const QString &text)
{
    if (!allDigits(text)) return {};
    return incremented(text);
}

bool prefixMode(const QString &mode)
{
    return mode == QLatin1String("fl") || mode == QLatin1String("lb") || mode == QLatin1String("ssbm");
}

} // namespace

QString CodeEqualsSql(const Db &db, const QString &column, const QString &code)
{
    // Digits have no letter case: a plain comparison keeps the key's index.
    if (code.toLower() == code.toUpper()) return column + QStringLiteral(" = ?");
    return db.ciEquals(column);
}

QString NextCode(const QString &maximum, const QString &parent, const QString &first)
{
    if (maximum.isEmpty()) return parent == QLatin1String("*") || parent.isEmpty() ? first : parent + first;
    if (!parent.isEmpty() && maximum.startsWith(parent)) {
        const QString serial = nextSerial(maximum.mid(parent.size()));
        return serial.isEmpty() ? QString() : parent + serial;
    }
    const QString whole = nextSerial(maximum);
    return whole == maximum ? QString() : whole;
}

QString GetNewCode(const Db &db, const QString &seed, const QString &parent, const QString &first,
                   const QString &mode, const QString &table)
{
    if (!IsPlainIdentifier(table)) throw DbError(QStringLiteral("无效的表名：") + table);
    QString sql = QStringLiteral("select max(BM) from ") + table;
    QVariantList params;
    const QString m = mode.toLower();
    static const QStringList equalModes = {QStringLiteral("fl"), QStringLiteral("ck"), QStringLiteral("dq"),
                                           QStringLiteral("smz"), QStringLiteral("cmz"), QStringLiteral("ssks")};
    if (equalModes.contains(m)) {
        sql += QStringLiteral(" where %1 = ?").arg(m.toUpper());
        params << parent;
    } else if (m == QLatin1String("lx") || m == QLatin1String("dwlx")) {
        bool ok = false;
        const qlonglong number = parent.trimmed().toLongLong(&ok);
        if (!ok) return {};
        sql += QStringLiteral(" where %1 = ?").arg(m.toUpper());
        params << number;
    } else if (m == QLatin1String("ssbm") || m == QLatin1String("lb")) {
        sql += QStringLiteral(" where ") + db.ciLikeLiteral(m.toUpper());
        // The parent is a stored code taken as it stands; "%" is the root.
        params << (parent == QLatin1String("%") ? QStringLiteral("%") : LikeLiteral(parent) + QLatin1Char('%'));
    }
    QString maximum = db.scalar(sql, params).toString();

    // The unsaved row counts when its code sorts after the stored ones or is
    // longer; in the modes whose codes begin with the parent, only a code of
    // that parent can count (a seed left from another category must not
    // carry its prefix over).
    const bool seedBelongs = !prefixMode(m) || parent == QLatin1String("*") || seed.startsWith(parent);
    if (!seed.isEmpty() && seedBelongs && (seed > maximum || seed.size() > maximum.size())) maximum = seed;

    const QString code = NextCode(maximum, parent, first);
    if (code.isEmpty() || maximum.isEmpty()) return code; // the very first code is taken as it is
    const bool taken = db.scalar(QStringLiteral("select 1 from %1 where %2%3")
                                     .arg(table, CodeEqualsSql(db, QStringLiteral("BM"), code), db.limitClause(1)),
                                 {code}).isValid();
    return taken ? QString() : code;
}

bool CodeInTable(const Db &db, const QString &table, const QString &code)
{
    RequireTableName(table);
    return db.scalar(QStringLiteral("select 1 from %1 where %2%3")
                         .arg(table, CodeEqualsSql(db, QStringLiteral("BM"), code), db.limitClause(1)),
                     {code}).isValid();
}

QString GetNameByCode(const Db &db, const QString &table, const QString &code)
{
    if (code.isNull() || code.isEmpty() || !IsPlainIdentifier(table)) return {};
    try {
        return db.scalar(QStringLiteral("select MC from %1 where %2").arg(table, CodeEqualsSql(db, QStringLiteral("BM"), code)),
                         {code}).toString();
    } catch (const DbError &) {
        return {};
    }
}

QString CodeUsedIn(const Db &db, const QString &column, const QString &value)
{
    if (!IsPlainIdentifier(column)) throw DbError(QStringLiteral("无效的列名：") + column);
    // Tables the catalogue lists but the account set lacks (not in use) hold
    // nothing; probing them would fail, and abort a transaction on PostgreSQL.
    const QVector<DbRow> tables = db.rows(
        QStringLiteral("select distinct TableName, LX from GG_TB_MX where %1 and lower(TableName) in (%2) "
                       "order by TableName")
            .arg(db.ciEquals(QStringLiteral("MC")), db.existingTablesSql()),
        {column});
    bool isNumber = false;
    const qlonglong number = value.trimmed().toLongLong(&isNumber);
    // One statement asks every table in turn and stops at the first that
    // holds the value, so the test costs one round trip however many tables
    // there are.
    QStringList cases;
    QStringList names;
    QVariantList params;
    for (const DbRow &t : tables) {
        const QString table = t.values().value(0).toString().trimmed();
        if (!IsPlainIdentifier(table)) continue;
        // A column of the same name may be a number or a date in some table:
        // a number column can hold only a numeric value, and is compared as
        // a number; other kinds cannot hold a code.
        const QString type = t.values().value(1).toString().trimmed().toLower();
        QString test;
        QVariant bound;
        if (type.contains(QLatin1String("char")) || type == QLatin1String("text") || type.isEmpty()) {
            test = CodeEqualsSql(db, column, value);
            bound = value;
        } else if (type == QLatin1String("int") || type == QLatin1String("numeric") || type == QLatin1String("identity")
                   || type == QLatin1String("smallint") || type == QLatin1String("bigint")) {
            if (!isNumber) continue;
            test = column + QStringLiteral(" = ?");
            bound = number;
        } else {
            continue;
        }
        cases << QStringLiteral("when exists(select 1 from %1 where %2) then %3").arg(table, test).arg(names.size());
        names << table;
        params << bound;
    }
    if (cases.isEmpty()) return {};
    const QVariant hit = db.scalar(QStringLiteral("select case %1 end").arg(cases.join(QLatin1Char(' '))), params);
    if (!hit.isValid() || hit.isNull()) return {};
    const QString table = names.value(hit.toInt());
    const QString display = db.scalar(QStringLiteral("select DisplayName from GG_TB_ZB where %1")
                                          .arg(db.ciEquals(QStringLiteral("TableName"))),
                                      {table}).toString();
    return display.isEmpty() ? table : display;
}

QString CodeUsedText(const QString &caption, const QString &display)
{
    return QStringLiteral("该[") + caption + QStringLiteral("]在[") + display + QStringLiteral("]中已使用，不能删除！");
}
