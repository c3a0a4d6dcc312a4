#pragma once
// A generated register of fixed assets with their repair orders, for the
// repair statistics' benchmark and tests: assets of the account set's
// lowest asset categories and departments, with acquisition values (some
// of them 0), and repair orders dated over the days that end on the work
// date, some of them of assets no longer in the register. The same seed
// gives the same data.
#include "core/db/Db.h"

#include <QDate>

struct BenchmarkRepairSize {
    int assets = 5000;
    int orders = 50000;
    QDate workDate = QDate::currentDate();
    int days = 730;
    // One order in this many names an asset that is no longer registered.
    int unregisteredEvery = 40;
    quint32 seed = 20261213;
};

// Replaces the register (GDZC_ZB, its parts and history) and the repair
// orders (WXD_ZB) of the account set, in one transaction.
void AddBenchmarkRepairs(Db &db, const BenchmarkRepairSize &size = {});
