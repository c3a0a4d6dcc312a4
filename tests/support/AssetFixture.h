#pragma once
// Fixture of the fixed-asset tests: the demo account set (asset categories
// 01 机器设备 with 0101 and 0102 below it, 02, 03, 04; five assets) as the
// open account set on the engine, the administrator logged in on a fixed
// work date, a private program folder and recorded message boxes.
#include "core/session/DataModule.h"
#include "support/TestSupport.h"

#include <QDate>

struct AssetFixture {
    explicit AssetFixture(DbEngine engine);
    Db &db() { return dm.MainConnection; }
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }
    QString text(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toString(); }
    // Another workstation on the same account set.
    void openSecond(Db &other);
    // A stored repair order, finished ("T") or not ("F").
    void addOrder(const QString &id, const QString &asset, const QString &finished);

    TempHome home;
    QTemporaryDir dir;
    TFormDM dm;
    DbEngine engine;
    MsgRecorder msgs;
};

inline const QDate kAssetWorkDate(2026, 3, 12);
// Today's number prefix of the fixture's operator: yymmdd, "001", infix "10".
inline const QString kRepairPrefix = QStringLiteral("260312001" "10");
