#pragma once
// The clearing of an open account set: the year clearing after a
// carry-forward, the emptying of chosen catalogue tables, and the removal
// of disabled goods that nothing uses. Each runs in one write transaction,
// so a failure leaves the account set as it was; none shows anything (the
// windows TFormZT_JZ and TFormZT_Clear do).
#include "core/db/Db.h"

#include <QStringList>
#include <functional>

// Refused (DbError "数据库[...]正在被其他用户使用，请先让所有客户端退出")
// while sessions other than those of ownPids use the PostgreSQL database
// of db, whatever their login: the clearing would delete data under their
// open windows. Nothing is checked here on SQLite, where the set's own
// connection must be closed first (AccountSetWork).
void RefuseWhileOthersConnected(const Db &db, const QList<int> &ownPids);
// The server process of db on PostgreSQL, 0 on SQLite.
int OwnSessionPid(const Db &db);

// "[Y+1]年的期初库存单还没有生成…" while the stock table holds stock but
// year Y + 1 has no opening-stock document: clearing the year would leave
// the stock without the documents that explain it. Empty when it may go on.
QString YearClearingRefusal(const Db &db, int year);

// For year Y, in one transaction: every table the catalogue marks for the
// year end (GG_TB_ZB.IsEnd 'T'), in catalogue order; a document table loses
// only the documents dated before 1 January Y + 1 (its lines with them),
// so documents of the new year stay; then the opening-stock documents
// dated before that day. Throws DbError.
void ClearYear(Db &db, int year);

// Empties the given tables in the order given, in one transaction. Only
// tables of the catalogue offered for clearing (IsType other than '5') are
// taken; any other name throws DbError before anything is deleted.
// progress(done, total) after each table.
void ClearTables(Db &db, const QStringList &tables, const std::function<void(int, int)> &progress = {});

// The tables whose SPBM names goods in use: the catalogue's line tables
// ("_MX") with that column and the stock table, those the set has.
QStringList GoodsUseTables(const Db &db);
// Deletes the disabled goods (QY_FLAG 'F') found in none of those tables,
// with their label rows (SP_BQDY) and pictures (SP_PIC), in one
// transaction. Returns how many goods went.
int DeleteUnusedDisabledGoods(Db &db);
