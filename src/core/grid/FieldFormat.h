#pragma once
// Labels and number formats of grid fields: the goods term and attribute
// captions of the account set, and the decimals of each field's group in
// GG_TB_XS (a field belongs to the group whose FW holds ",FIELD,").
#include "core/db/Db.h"
#include "core/grid/GridColumn.h"

#include <QVector>
#include <optional>

class GridModel;

struct DecimalGroup {
    int decimals = 0; // XSW
    QString fields;   // FW, for example ",SL,DJ,"
};

QVector<DecimalGroup> LoadDecimalGroups(Db &db);
// Decimals of the first group holding the field, none when no group does.
std::optional<int> GroupDecimals(const QVector<DecimalGroup> &groups, const QString &field);

// The goods meaning of a column: its own marking, else its field name.
GoodsRole EffectiveGoodsRole(const GridColumn &column);
// The label the account set gives a goods or attribute field; empty when
// the field is neither.
QString AccountSetLabel(const GridColumn &column);

// Labels and decimals of every column. A number column in a group shows
// and accepts XSW decimals; one outside every group shows two. With
// keepResultSetSize a result set's columns keep the decimals they accept.
void FormatColumns(GridModel &model, const QVector<DecimalGroup> &groups, bool keepResultSetSize);
void SetFieldsFormat(GridModel &model, Db &db);
void SetFieldsFormat(GridModel &model); // on the open account set
