/*
 * Keeps the operator's label rows in SP_BQDY and the grid model over them. LabelLines checks typed
 * counts. LabelList fills rows from goods rows through the goodsColumns mapping and appends rows
 * from stock or receipt lines, with counts from LabelCount. It writes the list back by
 * delete-then-insert in one transaction, and the model is renumbered only after that transaction
 * commits.
 */
#include "reports/labels/LabelList.h"

#include "core/codes/CodeRoutines.h"
#include "core/codes/SearchConditions.h"
#include "core/db/WriteFailure.h"
#include "reports/frame/ReportFilters.h"

#include <limits>

namespace {
const QString kSL = QStringLiteral("SL");

// The goods columns a label row copies, by their goods-table names.
const QList<QPair<QString, QString>> &goodsColumns()
{
    // Each pair is (label field, BM_SP column): fillRow reads the second from the goods row and
    // writes the first; XH and SL are not here and are set apart.
    static const QList<QPair<QString, QString>> columns = {
        {QStringLiteral("SPBM"), QStringLiteral("BM")},   {QStringLiteral("SPTM"), QStringLiteral("TM")},
        {QStringLiteral("SPMC"), QStringLiteral("MC")},   {QStringLiteral("SX01"), QStringLiteral("SX01")},
        {QStringLiteral("SX02"), QStringLiteral("SX02")}, {QStringLiteral("SX03"), QStringLiteral("SX03")},
        {QStringLiteral("SX04"), QStringLiteral("SX04")}, {QStringLiteral("JLDW"), QStringLiteral("JLDW")},
        {QStringLiteral("DJ"), QStringLiteral("DJ")}};
    return columns;
}

QVector<GridColumn> labelColumns()
{
    using C = GridColumn;
    // Only the goods code, barcode and count can be edited; SX04 is carried along but hidden.
    return {C::integer(QStringLiteral("XH"), QStringLiteral("序号")).withWidth(45),
            C::text(QStringLiteral("SPBM"), QStringLiteral("商品编码"), 30).asEditable().withWidth(110),
            C::text(QStringLiteral("SPTM"), QStringLiteral("商品条码"), 50).asEditable().withWidth(120),
            C::text(QStringLiteral("SPMC"), QStringLiteral("商品名称"), 50).withWidth(180),
            C::text(QStringLiteral("SX01"), QStringLiteral("SX01"), 50).withWidth(100),
            C::text(QStringLiteral("SX02"), QStringLiteral("SX02"), 50).withWidth(80),
            C::text(QStringLiteral("SX03"), QStringLiteral("SX03"), 50).withWidth(80),
            C::text(QStringLiteral("SX04"), QStringLiteral("SX04"), 50).asHidden(),
            C::text(QStringLiteral("JLDW"), QStringLiteral("单位"), 10).withWidth(50),
            C::integer(kSL, QStringLiteral("数量")).asEditable().withWidth(70),
            C::decimal(QStringLiteral("DJ"), QStringLiteral("单价"), 2).withWidth(80)};
}

// The bounds are symmetric, so INT_MIN never comes out: 3000000000 gives 2147483647, -3000000000
// gives -2147483647.
int clampToInt(Decimal::Mantissa n)
{
    constexpr Decimal::Mantissa top = std::numeric_limits<int>::max();
    return int(std::clamp(n, -top, top));
}
} // namespace

LabelLines::LabelLines(QObject *parent) : DocumentLines(parent)
{
    setColumns(labelColumns());
    interceptTyping(QStringLiteral("SPTM"));
}

bool LabelLines::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.isValid() && role == Qt::EditRole && index.column() == columnIndex(kSL)) {
        // A count the column cannot hold is refused like a text that is no
        // number: the cell keeps its value.
        const QString text = value.toString().trimmed();
        // An empty text skips the check and goes to DocumentLines as typed.
        if (!text.isEmpty()) {
            bool ok = false;
            const qlonglong n = text.toLongLong(&ok);
            // Same bounds as clampToInt; "2147483648" is refused, and so is "12.5", because
            // toLongLong fails on the decimal point.
            if (!ok || n > std::numeric_limits<int>::max() || n < -std::numeric_limits<int>::max()) return false;
        }
    }
    return DocumentLines::setData(index, value, role);
}

int LabelCount(const Decimal &quantity) { return clampToInt(quantity.round(0).mantissa()); }

// Example: stock 0.4 rounds to 0, so the row gets 1; stock -3 also gives 1; stock 7.6 gives 8.
int TypedGoodsCount(const Decimal &stock) { return std::max(1, LabelCount(stock)); }

LabelList::LabelList(Db &db, const QString &operatorCode) : m_db(db), m_operator(operatorCode) {}

void LabelList::load()
{
    m_model.loadRows(m_db.rows(QStringLiteral("select * from SP_BQDY where ID=? order by XH"), {m_operator}));
}

QVector<DbRow> LabelList::findGoods(const QString &text, bool exact) const
{
    // The exact search matches only BM; otherwise GoodsCodeOrInitials builds the condition. Both
    // keep only rows with QY_FLAG='T'.
    if (exact)
        return m_db.rows(QStringLiteral("select * from BM_SP where BM=? and QY_FLAG='T' order by LB,BM"), {text});
    const SqlCondition named = GoodsCodeOrInitials(m_db, text, QString());
    return m_db.rows(QStringLiteral("select * from BM_SP where ") + named.sql
                         + QStringLiteral(" and QY_FLAG='T' order by LB,BM"),
                     named.params);
}

Decimal LabelList::stockOf(const QString &warehouse, const QString &goods) const
{
    // Sums every KC_KCDTB row of this warehouse and goods pair at four decimals, so several rows
    // for one pair add up.
    const QVariant sum = m_db.scalar(QStringLiteral("select ") + m_db.exactSum(QStringLiteral("KCSL"), 4)
                                         + QStringLiteral(" from KC_KCDTB where CKBM=? and SPBM=?"),
                                     {warehouse, goods});
    return m_db.sumValue(sum, 4);
}

void LabelList::fillRow(int row, const DbRow &goods, int count)
{
    // Only the mapped columns and SL change; the row's XH stays as appendRow set it.
    for (const auto &[field, source] : goodsColumns()) m_model.setValue(row, field, goods.value(source));
    m_model.setValue(row, kSL, count);
}

// XH is taken before the append, so with n rows the new one gets n+1, its own position.
int LabelList::appendRow() { return m_model.appendRow({{QStringLiteral("XH"), m_model.rowCount() + 1}}); }

int LabelList::appendStock(const QString &warehouse, const QString &category)
{
    SqlCondition s{QStringLiteral("select S.*,K.KCSL from KC_KCDTB K,BM_SP S where K.SPBM=S.BM and K.CKBM=?"),
                   {warehouse}};
    s += CodePrefixFilter(m_db, QStringLiteral("S.LB"), category);
    s.sql += QStringLiteral(" order by S.LB,S.BM");
    const QVector<DbRow> rows = m_db.rows(s.sql, s.params);
    // A negative stock gives a negative count, which stays in the row; labelTotal and the print
    // skip it.
    for (const DbRow &r : rows) fillRow(appendRow(), r, LabelCount(r.decimal(QStringLiteral("KCSL"), 4)));
    return int(rows.size());
}

int LabelList::appendReceiptLines(const QString &receipt, const QList<int> &lineNumbers)
{
    const QVector<DbRow> rows = m_db.rows(
        QStringLiteral("select S.BM,S.TM,S.MC,S.SX01,S.SX02,S.SX03,S.SX04,S.JLDW,M.SL,S.DJ,M.XH "
                       "from RKD_MX M,BM_SP S where M.SPBM=S.BM and M.ID=? order by M.XH"),
        {receipt});
    int appended = 0;
    for (const DbRow &r : rows) {
        // Every line of the receipt is read and the wanted ones are kept by their XH. The inner
        // join with BM_SP leaves out lines whose goods item is gone.
        if (!lineNumbers.contains(r.value(QStringLiteral("XH")).toInt())) continue;
        fillRow(appendRow(), r, LabelCount(r.decimal(kSL, 4)));
        ++appended;
    }
    return appended;
}

void LabelList::setBarcode(int row, const QString &barcode)
{
    // This runs outside any transaction and before the row is touched, so if the update throws,
    // the row keeps its old barcode.
    m_db.exec(QStringLiteral("update BM_SP set TM=? where BM=?"),
              {barcode, m_model.value(row, QStringLiteral("SPBM"))});
    m_model.setValue(row, QStringLiteral("SPTM"), barcode);
}

QString LabelList::save()
{
    QStringList fields;
    // The column list and the placeholders both come from the model's columns plus ID, in the same
    // order the values are built below.
    for (const GridColumn &c : m_model.columns()) fields << c.field;
    fields << QStringLiteral("ID");
    const QString insert = QStringLiteral("insert into SP_BQDY(%1) values(%2)")
                               .arg(fields.join(u','), QStringList(fields.size(), QStringLiteral("?")).join(u','));
    try {
        // The list is the operator's own: it replaces what he stored, rows
        // numbered as they stand, so renumbering never meets a key in use.
        DbTransaction tx(m_db);
        m_db.exec(QStringLiteral("delete from SP_BQDY where ID=?"), {m_operator});
        for (int r = 0; r < m_model.rowCount(); ++r) {
            QVariantList values;
            for (const GridColumn &c : m_model.columns())
                values << (c.field == QLatin1String("XH") ? QVariant(r + 1) : m_model.value(r, c.field));
            values << m_operator;
            m_db.exec(insert, values);
        }
        tx.commit();
    } catch (const DbError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return WriteFailureText(e);
    }
    // Rows are renumbered only after the commit, so a failed save leaves the rows and their
    // numbers as shown.
    for (int r = 0; r < m_model.rowCount(); ++r) m_model.setValue(r, QStringLiteral("XH"), r + 1);
    m_model.commitCache();
    return {};
}

QString LabelList::deleteAll()
{
    try {
        DbTransaction tx(m_db);
        m_db.exec(QStringLiteral("delete from SP_BQDY where ID=?"), {m_operator});
        tx.commit();
    } catch (const DbError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return WriteFailureText(e);
    }
    // The grid is emptied only after the delete commits.
    m_model.loadRows({});
    return {};
}

qint64 LabelList::labelTotal() const
{
    qint64 total = 0;
    // A count of 0 or below adds nothing, just as LabelCopies prints nothing for it; counts 5, -2,
    // 0 give 5.
    for (int r = 0; r < m_model.rowCount(); ++r) total += std::max<qint64>(0, m_model.value(r, kSL).toLongLong());
    return total;
}

qint64 LabelList::countSum() const
{
    qint64 sum = 0;
    // Negative counts add in here, so the same counts 5, -2, 0 give 3.
    for (int r = 0; r < m_model.rowCount(); ++r) sum += m_model.value(r, kSL).toLongLong();
    return sum;
}
