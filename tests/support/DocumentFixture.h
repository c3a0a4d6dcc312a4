#pragma once
// Fixture of the document tests: the demo account set on the engine as the
// open account set, a private program folder, recorded message boxes, a
// logged-in operator, and a second connection to the same account set that
// stands for another workstation.
#include "core/session/DataModule.h"
#include "support/TestSupport.h"

struct DocumentFixture {
    explicit DocumentFixture(DbEngine engine);
    Db &db() { return dm.MainConnection; }
    // Another workstation on the same account set.
    Db &second();
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }
    // The operator logs in as the employee with that code (administrator
    // rights when admin is set), with the rights strings given.
    void loginAs(const QString &code, bool admin, const QString &billRights = {}, const QString &otherRights = {});

    TempHome home;
    QTemporaryDir dir;
    TFormDM dm;
    MsgRecorder msgs;
    DbEngine engine;

private:
    Db m_second{QStringLiteral("second_workstation")};
};

// A saved receipt written straight into the tables: number, maker, audit
// flag and its lines (goods code, quantity, price).
struct StoredLine {
    QString goods;
    QString qty;
    QString price;
};
void StoreReceipt(Db &db, const QString &number, const QString &maker, bool audited,
                  const QList<StoredLine> &lines, const QString &supplier = QStringLiteral("01001"),
                  const QDate &date = QDate(2026, 3, 2));
