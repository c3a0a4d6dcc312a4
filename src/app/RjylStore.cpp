/*
 * Reads and writes the tips table: load returns all rows ordered by ID, check validates a tip
 * before any write, and each insert, update and remove runs inside its own transaction.
 */
#include "app/RjylStore.h"

#include "core/db/Db.h"

QVector<RjylTip> RjylStore::load() const
{
    QVector<RjylTip> tips;
    for (const DbRow &r : m_db.rows(QStringLiteral("select ID,QUESTION,ANSWER from GG_RJYL order by ID")))
        tips.append({r.text(QStringLiteral("ID")), r.text(QStringLiteral("QUESTION")), r.text(QStringLiteral("ANSWER"))});
    return tips;
}

QString RjylStore::check(const RjylTip &tip)
{
    // Check returns the first rule that fails, or an empty string when the tip may be stored.
    if (tip.id.trimmed().isEmpty()) return QStringLiteral("当前行[序号]还没有填呢！");
    // Size counts UTF-16 code units, so "12345" fails this rule.
    if (tip.id.size() > 4) return QStringLiteral("[序号]最多4个字符！");
    if (tip.question.size() > 100) return QStringLiteral("[常见问题]最多100个字符！");
    return {};
}

void RjylStore::insert(const RjylTip &tip)
{
    DbTransaction tx(m_db);
    m_db.exec(QStringLiteral("insert into GG_RJYL(ID,QUESTION,ANSWER) values(?,?,?)"), {tip.id, tip.question, tip.answer});
    tx.commit();
}

void RjylStore::update(const QString &oldId, const RjylTip &tip)
{
    DbTransaction tx(m_db);
    // No row matched: another workstation removed or renumbered the tip
    // since it was read, and the edit would vanish while shown as stored.
    if (m_db.exec(QStringLiteral("update GG_RJYL set ID=?,QUESTION=?,ANSWER=? where ID=?"),
                  {tip.id, tip.question, tip.answer, oldId})
            .numRowsAffected()
        == 0)
        throw DbError(QStringLiteral("要修改的记录已被其他用户删除或修改，请刷新后重试！"));
    tx.commit();
}

void RjylStore::remove(const QString &id)
{
    DbTransaction tx(m_db);
    // Unlike update, remove does not report an id that matches no row.
    m_db.exec(QStringLiteral("delete from GG_RJYL where ID=?"), {id});
    tx.commit();
}
