#pragma once
// The rows of the two period statements, from one PeriodStatement:
// 库存分析表 (opening, increases, decreases, closing with its average and,
// for a range ending on the work date, the current stock and the
// difference) and 增减变动情况表 (opening, one column per movement kind and
// side, closing; in quantities or in amounts). Zeros stay empty.
#include "core/db/Db.h"
#include "reports/stock/PeriodStatement.h"

struct StockAnalysisOptions {
    bool compareStock = false; // the range ends on the work date
    int priceDecimals = 2, qtyDecimals = 2;
    QString goodsTerm;
};
// Fields SPBM, SPMC, SX01, SX02, JLDW, QCSL, QCJE, RKSL, RKJE, CKSL, CKJE,
// JCSL, CBJJ, JCJE, KCSL, KCCY, BZ.
QVector<DbRow> StockAnalysisRows(const PeriodStatement &st, const StockAnalysisOptions &options);
QStringList StockAnalysisNumberFields(); // QCSL .. KCCY

// The kind columns of 增减变动情况表, by place: the statement columns of the
// movements (core/kinds/StockMovements.h) of every stock-moving kind but
// the opening stock (RK, TK, DR, BY, PY, LY, TH, DC, BS, PK for the
// shipped kinds).
QVector<StatementColumn> ChangeColumns(const QVector<StockMovement> &movements);
QVector<StatementColumn> ChangeColumns(); // of StockMovements()
QStringList ChangeKindFields();
// Fields SPBM, SPMC, SX01, SX02, JLDW, QC, the kind columns, QM.
QVector<DbRow> ChangeStatementRows(const PeriodStatement &st, bool amounts);
