/*
 * Keeps an operator's defined conditions per report key in GG_CXTJ, and the dialog's auto-save
 * switch in Default.ini. Loading parses each stored text back through ParseConditionText and takes
 * the shown parts from their own columns. Storing replaces the whole set for the operator and key.
 */
#include "reports/conditions/ConditionStore.h"

#include "core/db/WriteFailure.h"
#include "core/session/DataModule.h"

QVector<DefinedCondition> LoadDefinedConditions(const Db &db, const QString &operatorCode, const QString &key)
{
    QVector<DefinedCondition> out;
    for (const DbRow &r : db.rows(QStringLiteral("select * from GG_CXTJ where CZYBM=? and BB=? order by XH"),
                                  {operatorCode, key})) {
        auto c = ParseConditionText(r.text(QStringLiteral("Z2")));
        // An unreadable Z2 drops the whole row, not just its value.
        if (!c) continue;
        c->caption = r.text(QStringLiteral("XM"));
        c->shownOp = r.text(QStringLiteral("FH"));
        c->shownValue = r.text(QStringLiteral("Z1"));
        out << *c;
    }
    return out;
}

bool StoreDefinedConditions(Db &db, const QString &operatorCode, const QString &key,
                            const QVector<DefinedCondition> &conditions, bool keep, QString *error)
{
    try {
        DbTransaction t(db);
        // Delete, then insert, inside the transaction: the old set is gone only once the new one
        // is written and committed.
        db.exec(QStringLiteral("delete from GG_CXTJ where CZYBM=? and BB=?"), {operatorCode, key});
        if (keep) {
            int xh = 0;
            for (const DefinedCondition &c : conditions)
                db.exec(QStringLiteral("insert into GG_CXTJ(CZYBM,BB,XH,XM,FH,Z1,Z2) values(?,?,?,?,?,?,?)"),
                        {operatorCode, key, ++xh, c.caption, c.shownOp, c.shownValue, c.text()});
        }
        t.commit();
        return true;
    } catch (const std::exception &e) {
        if (error) *error = WriteFailureText(e);
        return false;
    }
}

// A missing setting reads as off.
bool ConditionAutoSave() { return DefaultIni().readBool(QStringLiteral("CX_TJ"), QStringLiteral("AutoSave"), false); }

void SetConditionAutoSave(bool on) { DefaultIni().writeBool(QStringLiteral("CX_TJ"), QStringLiteral("AutoSave"), on); }
