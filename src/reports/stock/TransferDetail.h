#pragma once
// The rules of the transfer detail (调拨明细表): the audited transfers of a
// period between the warehouses chosen, summed per goods item.
#include "core/db/SqlCondition.h"

#include <QDate>
#include <optional>

class Db;

struct TransferQuery {
    QDate from, to;
    QString fromWarehouse = QStringLiteral("%"); // 调出仓库, "%" for 全部
    QString toWarehouse = QStringLiteral("%");   // 调入仓库
    QString category = QStringLiteral("%");
};

// "请选择[调出仓库]或[调入仓库]！": a run needs one of the two warehouses.
inline const QString kTransferNeedsWarehouse = QStringLiteral("请选择[调出仓库]或[调入仓库]！");

// The grouped statement, its columns named as the result's fields (SPBM,
// SPMC, SX01, SX02, JLDW, DBSL, DBJE); nothing when both warehouses are 全部.
std::optional<SqlCondition> TransferDetailStatement(const Db &db, const TransferQuery &query);
