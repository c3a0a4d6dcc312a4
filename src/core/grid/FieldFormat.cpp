/*
 * Applies account-set labels and decimal formats to the columns of a grid model. Decimal groups
 * come from GG_TB_XS as a decimals count and a comma-delimited field list; a field's decimals are
 * found by searching each list for ",FIELD," without regard to case. FormatColumns relabels goods
 * fields with the session's goods term and SX01..SX04 with the attribute names, then sets the
 * shown decimals of each Decimal column and, unless kept, the decimals it accepts.
 */
#include "core/grid/FieldFormat.h"

#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/grid/GridModel.h"

QVector<DecimalGroup> LoadDecimalGroups(Db &db)
{
    QVector<DecimalGroup> groups;
    for (const DbRow &r : db.rows(QStringLiteral("select * from GG_TB_XS")))
        groups << DecimalGroup{r.value(QStringLiteral("XSW")).toInt(), r.text(QStringLiteral("FW"))};
    return groups;
}

std::optional<int> GroupDecimals(const QVector<DecimalGroup> &groups, const QString &field)
{
    // The commas on both sides stop partial matches: "SL" does not match ",SLJE,". FW must begin
    // and end with a comma for its first and last fields to match.
    const QString needle = QLatin1Char(',') + field + QLatin1Char(',');
    for (const DecimalGroup &g : groups)
        if (g.fields.contains(needle, Qt::CaseInsensitive)) return g.decimals;
    return std::nullopt;
}

GoodsRole EffectiveGoodsRole(const GridColumn &column)
{
    // An explicit role wins over the field name.
    if (column.goodsRole != GoodsRole::None) return column.goodsRole;
    const QString f = column.field.toUpper();
    if (f == QLatin1String("SPBM")) return GoodsRole::Code;
    if (f == QLatin1String("SPTM")) return GoodsRole::Barcode;
    if (f == QLatin1String("SPMC")) return GoodsRole::Name;
    return GoodsRole::None;
}

QString AccountSetLabel(const GridColumn &column)
{
    const SessionState &s = Session();
    switch (EffectiveGoodsRole(column)) {
    case GoodsRole::Code: return s.GoodsTerm + QStringLiteral("编码");
    case GoodsRole::Barcode: return s.GoodsTerm + QStringLiteral("条码");
    case GoodsRole::Name: return s.GoodsTerm + QStringLiteral("名称");
    case GoodsRole::None: break;
    }
    const QString f = column.field.toUpper();
    if (f == QLatin1String("SX01")) return s.AttrName1;
    if (f == QLatin1String("SX02")) return s.AttrName2;
    if (f == QLatin1String("SX03")) return s.AttrName3;
    if (f == QLatin1String("SX04")) return s.AttrName4;
    return QString();
}

void FormatColumns(GridModel &model, const QVector<DecimalGroup> &groups, bool keepResultSetSize)
{
    for (int i = 0; i < model.columnCount(); ++i) {
        GridColumn &c = model.columnRef(i);
        const QString label = AccountSetLabel(c);
        // An empty label leaves the current title as it is.
        if (!label.isEmpty()) c.title = label;
        if (c.type != FieldType::Decimal) continue;
        if (const auto d = GroupDecimals(groups, c.field)) {
            c.displayDecimals = *d;
            // With keepResultSetSize on a result-set model, only the shown decimals change.
            if (!(keepResultSetSize && model.isResultSet())) c.size = *d;
        } else {
            // A Decimal field in no group shows two places and keeps its size.
            c.displayDecimals = 2;
        }
    }
    model.columnsChanged();
}

void SetFieldsFormat(GridModel &model, Db &db) { FormatColumns(model, LoadDecimalGroups(db), false); }

void SetFieldsFormat(GridModel &model) { SetFieldsFormat(model, FormDM->MainConnection); }
