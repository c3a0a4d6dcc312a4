#pragma once
// Fixture of the report tests, of the rules and of the windows: a demo
// account set on the engine as the open account set, the settings loaded
// from it, the administrator logged in on a fixed work date, a private
// program folder and recorded message boxes; plus small writers of stock
// rows, goods and transfers. The report windows' runs are in
// ReportWindowRuns.h.
#include "core/session/DataModule.h"
#include "core/numbers/Decimal.h"
#include "support/TestSupport.h"

#include <QDate>

struct ReportFixture {
    explicit ReportFixture(DbEngine engine);
    Db &db() { return dm.MainConnection; }
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }

    // Logs in an operator with these warehouse and other rights instead of
    // the administrator.
    void loginAs(const QString &operatorCode, const QString &warehouseRights, const QString &otherRights = {});

    void stock(const QString &warehouse, const QString &goods, const QString &quantity, const QString &amount);
    void goods(const QString &code, const QString &name, const QString &category, const QString &lowest = QStringLiteral("0"),
               const QString &highest = QStringLiteral("0"), bool enabled = true);
    // An audited (or not) transfer with its lines (goods, quantity, amount).
    void transfer(const QString &id, const QDateTime &date, const QString &from, const QString &to,
                  const QVector<QStringList> &lines, bool audited = true);

    // An audited (or not) document of a kind ("RKD": RKD_ZB and RKD_MX)
    // with these header columns and lines (goods, quantity, amount, and
    // for purchase orders the received and outstanding quantities); the
    // price is the amount over the quantity.
    void document(const QString &kind, const QString &id, const QDateTime &date, const QVariantMap &head,
                  const QVector<QStringList> &lines, bool audited = true);

    TempHome home;
    QTemporaryDir dir;
    TFormDM dm;
    MsgRecorder msgs;
};
