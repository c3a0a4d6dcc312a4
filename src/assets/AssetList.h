#pragma once
// The asset lists of the clearance check, the card window and the asset
// query: the register's rows with the names of their code columns
// (ZJFSMC, SYZTMC, JLDWMC, SYBMMC), and the columns they are shown in.
#include "assets/AssetConditions.h"
#include "core/grid/GridColumn.h"

#include <QVector>

class GridModel;

// The assets of the conditions with their names, in the order given
// ("LB,BM" or "BM").
SqlCondition AssetListStatement(const Db &db, const AssetConditions &conditions, const QString &order);
// The same columns with names for an own condition (" and ..." terms after
// "where 1=1"), ordered as given.
SqlCondition AssetListStatement(const SqlCondition &where, const QString &order);

// The columns of the given fields among BM, MC, XHGG, SCCJ, CFWZ, ZJFSMC,
// SYZTMC, RZRQ, SYNX, JLDWMC, SL, YZ, SYBMMC, SYR, BXQX, ZX, BZ, in the
// order given; none given: all of them.
QVector<GridColumn> AssetListColumns(const QStringList &fields = {});

// The row of the asset number among the model's rows, without regard to
// letter case; -1 when none.
int FindAssetRow(const GridModel &model, const QString &number);
