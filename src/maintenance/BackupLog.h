#pragma once
// The backup log GG_LOG_BF of the open account set: one row per backup with
// its time, file, workstation and operator, and the restore dialog's tick.
#include "core/db/Db.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

struct BackupLogRow {
    qint64 id = 0;
    QDateTime time;
    QString file;
    QString machine;
    QString operatorCode;
    bool ticked = false;
};

class BackupLog {
public:
    explicit BackupLog(Db &db) : m_db(db) {}
    // "select * from GG_LOG_BF order by BF_TIME"; throws DbError.
    QVector<BackupLogRow> rows() const;
    // Records a backup made now by this workstation and operator.
    void add(const QString &file);
    void setTicked(qint64 id, bool ticked);
    void tickAll(bool ticked);
    // Deletes the ticked rows (one transaction) and then their files; a
    // missing file is no error, and a file that is no backup is kept.
    // Returns the files deleted. Throws DbError; then nothing is deleted.
    QStringList deleteTicked();

private:
    Db &m_db;
};
