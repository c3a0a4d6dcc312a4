/*
 * Reads and changes GG_LOG_BF on the connection it was given; each write runs in a transaction of
 * its own. The tick column XZ holds "T" or "F". deleteTicked removes the ticked rows first and
 * their files after.
 */
#include "maintenance/BackupLog.h"

#include "core/accountset/AccountSetBackup.h"
#include "core/session/SessionState.h"

#include <QFile>

namespace {
// A tick is "T" in either case, with blanks ignored; anything else, an empty or null value
// included, is unticked.
bool isTick(const QVariant &v) { return v.toString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0; }
} // namespace

QVector<BackupLogRow> BackupLog::rows() const
{
    QVector<BackupLogRow> out;
    for (const DbRow &r : m_db.rows(QStringLiteral("select * from GG_LOG_BF order by BF_TIME, ID"))) {
        BackupLogRow b;
        b.id = r.value(QStringLiteral("ID")).toLongLong();
        b.time = ParseDbDateTime(r.value(QStringLiteral("BF_TIME")));
        b.file = r.text(QStringLiteral("BF_FILE"));
        b.machine = r.text(QStringLiteral("JQH"));
        b.operatorCode = r.text(QStringLiteral("CZY"));
        b.ticked = isTick(r.value(QStringLiteral("XZ")));
        out << b;
    }
    return out;
}

void BackupLog::add(const QString &file)
{
    const SessionState &s = Session();
    DbTransaction tx(m_db);
    // The texts are cut to 255, 100 and 20 characters, the time comes from the database's own now
    // expression, and each new row starts unticked.
    m_db.exec(QStringLiteral("insert into GG_LOG_BF(BF_TIME,BF_FILE,JQH,CZY,XZ) values(") + m_db.nowExpr()
                  + QStringLiteral(",?,?,?,'F')"),
              {file.left(255), s.ComputerName.left(100), s.OperatorCode.left(20)});
    tx.commit();
}

void BackupLog::setTicked(qint64 id, bool ticked)
{
    DbTransaction tx(m_db);
    m_db.exec(QStringLiteral("update GG_LOG_BF set XZ=? where ID=?"),
              {ticked ? QStringLiteral("T") : QStringLiteral("F"), id});
    tx.commit();
}

void BackupLog::tickAll(bool ticked)
{
    DbTransaction tx(m_db);
    m_db.exec(QStringLiteral("update GG_LOG_BF set XZ=?"), {ticked ? QStringLiteral("T") : QStringLiteral("F")});
    tx.commit();
}

QStringList BackupLog::deleteTicked()
{
    const QVector<BackupLogRow> all = rows();
    QVector<BackupLogRow> ticked;
    // Walking the time-ordered list backwards collects the ticked rows newest first.
    for (int i = all.size() - 1; i >= 0; --i)
        if (all[i].ticked) ticked << all[i];
    {
        DbTransaction tx(m_db);
        for (const BackupLogRow &r : ticked) m_db.exec(QStringLiteral("delete from GG_LOG_BF where ID=?"), {r.id});
        tx.commit();
    }
    // The files go only after the rows are gone, and only files that are
    // backups: a path in the log never removes anything else.
    QStringList deleted;
    for (const BackupLogRow &r : ticked)
        if (QFile::exists(r.file) && LooksLikeBackupFile(r.file) && QFile::remove(r.file)) deleted << r.file;
    return deleted;
}
