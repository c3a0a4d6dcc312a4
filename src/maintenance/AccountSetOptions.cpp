/*
 * Holds the open account set's options in four GridModels bound to GG_XTBL, GG_SX, GG_TB_XS and
 * GG_ZD, plus free functions for this workstation's [Public] keys in the default ini file. The
 * constructor fixes the columns, and load fills the models and applies catalogue widths. Edits
 * stay cached in the models until applyChanges checks the field names and writes all four tables
 * in the caller's transaction; changesSaved then commits the caches once that transaction has
 * committed. Choosing a new custom-field type rewrites its width and decimals through a signal
 * connected in the constructor.
 */
#include "maintenance/AccountSetOptions.h"

#include "core/grid/CatalogInputLimits.h"
#include "core/session/DataModule.h"

namespace {
const QString kPublic = QStringLiteral("Public");

GridColumn editableText(const QString &field, const QString &title)
{
    return GridColumn::text(field, title).asEditable();
}
} // namespace

WorkstationOptions ReadWorkstationOptions()
{
    const IniFile &ini = DefaultIni();
    WorkstationOptions o;
    o.inputMethod = ini.readString(kPublic, QStringLiteral("SRF"));
    o.barcodeLibrary = ini.readString(kPublic, QStringLiteral("CodeBarStorage"), QStringLiteral("DB_Codebar.db"));
    // Any FS value other than 1, including a missing key read as 0, maps to 0; a stored 2, for
    // example, becomes 0.
    o.pictureStorage = ini.readInteger(kPublic, QStringLiteral("FS"), 0) == 1 ? 1 : 0;
    // The documents accumulate when the key is missing; so does this window,
    // or opening and saving it would turn accumulation off unasked.
    o.accumulate = ini.readBool(kPublic, QStringLiteral("LJ"), true);
    return o;
}

QString WriteWorkstationOptions(const WorkstationOptions &o)
{
    IniFile &ini = DefaultIni();
    // All four keys go in one writeStrings call: LJ is written as 1 or 0, and FS as the number 0
    // or 1.
    const bool written = ini.writeStrings(kPublic, {{QStringLiteral("FS"), QString::number(o.pictureStorage)},
                                                    {QStringLiteral("CodeBarStorage"), o.barcodeLibrary},
                                                    {QStringLiteral("SRF"), o.inputMethod},
                                                    {QStringLiteral("LJ"), o.accumulate ? QStringLiteral("1")
                                                                                        : QStringLiteral("0")}});
    return written ? QString() : QStringLiteral("保存本机设置失败！原因：") + ini.lastError();
}

AccountSetOptions::AccountSetOptions(Db &db) : m_db(db)
{
    m_system.setColumns({GridColumn::integer(QStringLiteral("ID")), editableText(QStringLiteral("DWMC"), QStringLiteral("全称")),
                         editableText(QStringLiteral("DWJC"), QStringLiteral("简称")),
                         editableText(QStringLiteral("DZ"), QStringLiteral("地址")),
                         editableText(QStringLiteral("DH"), QStringLiteral("电话")),
                         editableText(QStringLiteral("DEFAULT_GHS"), QStringLiteral("供货商")),
                         editableText(QStringLiteral("GOODS_NAME"), QStringLiteral("本系统中所有物品统称为")),
                         editableText(QStringLiteral("ALLOW_FKC"), QStringLiteral("允许负库存"))});
    m_attributes.setColumns({GridColumn::integer(QStringLiteral("ID")), editableText(QStringLiteral("SX01"), QStringLiteral("属性一")),
                             editableText(QStringLiteral("SX02"), QStringLiteral("属性二")),
                             editableText(QStringLiteral("SX03"), QStringLiteral("属性三")),
                             editableText(QStringLiteral("SX04"), QStringLiteral("属性四"))});
    // The number of decimals is a whole number, so both its edit precision and its displayed
    // decimals are 0.
    GridColumn xsw = GridColumn::decimal(QStringLiteral("XSW"), QStringLiteral("保留小数位位数"), 0).asEditable();
    xsw.displayDecimals = 0;
    // FW is loaded and kept in each row but hidden from the grid.
    m_decimals.setColumns({GridColumn::text(QStringLiteral("XM"), QStringLiteral("项目")).withWidth(260), xsw.withWidth(120),
                           GridColumn::text(QStringLiteral("FW")).asHidden()});
    GridColumn lx = editableText(QStringLiteral("LX"), QStringLiteral("类型"));
    // Each type text is both the stored value and the shown text of its lookup entry.
    for (const QString &t : FieldTypes()) lx.lookup.append({t, t});
    m_fields.setColumns({GridColumn::integer(QStringLiteral("XH"), QStringLiteral("序号")).withWidth(50),
                         GridColumn::text(QStringLiteral("MC"), QStringLiteral("字段名")).withWidth(80),
                         editableText(QStringLiteral("SM"), QStringLiteral("说明")).withWidth(180), lx.withWidth(80),
                         GridColumn::integer(QStringLiteral("KD"), QStringLiteral("宽度")).asEditable().withWidth(60),
                         GridColumn::integer(QStringLiteral("XSW"), QStringLiteral("小数")).asEditable().withWidth(60)});
    // m_fields is the context object, so the connection ends with that model. Only changes to LX,
    // compared case-insensitively, trigger the reset, so the KD and XSW writes in fieldTypeChanged
    // do not match the test.
    QObject::connect(&m_fields, &GridModel::fieldChanged, &m_fields, [this](int row, const QString &field) {
        if (field.compare(QLatin1String("LX"), Qt::CaseInsensitive) == 0) fieldTypeChanged(row);
    });
}

void AccountSetOptions::load()
{
    m_system.loadRows(m_db.rows(QStringLiteral(
        "select ID,DWMC,DWJC,DZ,DH,DEFAULT_GHS,GOODS_NAME,ALLOW_FKC from GG_XTBL order by ID")));
    m_attributes.loadRows(m_db.rows(QStringLiteral("select ID,SX01,SX02,SX03,SX04 from GG_SX order by ID")));
    // GG_TB_XS is read without an order, so its rows follow the database's order; it also gets no
    // catalogue widths below.
    m_decimals.loadRows(m_db.rows(QStringLiteral("select XM,XSW,FW from GG_TB_XS")));
    m_fields.loadRows(m_db.rows(QStringLiteral("select XH,MC,SM,LX,KD,XSW from GG_ZD order by XH")));
    // Typed texts are held to the widths of the set's catalogue.
    ApplyCatalogWidths(m_system, m_db, QStringLiteral("GG_XTBL"));
    ApplyCatalogWidths(m_attributes, m_db, QStringLiteral("GG_SX"));
    ApplyCatalogWidths(m_fields, m_db, QStringLiteral("GG_ZD"));
}

bool AccountSetOptions::hasChanges() const
{
    return m_system.hasPendingChanges() || m_attributes.hasPendingChanges() || m_decimals.hasPendingChanges()
        || m_fields.hasPendingChanges();
}

void AccountSetOptions::applyChanges()
{
    // A field's name becomes a column of four tables: a name either engine
    // would refuse or read as one of its own is refused before any write.
    for (int r = 0; r < m_fields.rowCount(); ++r)
        if (const QString refusal = CustomFieldNameRefusal(m_fields.value(r, QStringLiteral("MC")).toString().trimmed());
            !refusal.isEmpty())
            throw DbError(refusal);
    // Each table is updated by its key column: XM for GG_TB_XS, ID for GG_SX and GG_XTBL, and MC
    // for GG_ZD. This line is reached only when no trimmed field name was refused.
    m_decimals.applyUpdates(m_db, QStringLiteral("GG_TB_XS"), {QStringLiteral("XM")});
    m_attributes.applyUpdates(m_db, QStringLiteral("GG_SX"), {QStringLiteral("ID")});
    m_fields.applyUpdates(m_db, QStringLiteral("GG_ZD"), {QStringLiteral("MC")});
    m_system.applyUpdates(m_db, QStringLiteral("GG_XTBL"), {QStringLiteral("ID")});
}

void AccountSetOptions::changesSaved()
{
    // Run after the commit only; until then, a failed transaction leaves every model's pending
    // edits in place for another attempt.
    for (GridModel *m : {&m_decimals, &m_attributes, &m_fields, &m_system}) m->commitCache();
}

QVector<DbRow> AccountSetOptions::supplierMatches(const QString &typed) const
{
    // With an empty text the initials pattern would be %%, which matches every supplier.
    const QString text = typed.isEmpty() ? QStringLiteral("@@空值@@") : typed;
    // ciLike supplies the engine's letter-case-ignoring comparison for JP; typing ab binds BM = ab
    // and the pattern %ab%.
    return m_db.rows(QStringLiteral("select BM,MC,JP from BM_GHS where BM=? or ") + m_db.ciLike(QStringLiteral("JP"))
                         + QStringLiteral(" order by BM"),
                     {text, u'%' + text + u'%'});
}

QString AccountSetOptions::supplierName(const QString &code) const
{
    if (code.isEmpty()) return {};
    const auto row = m_db.firstRow(QStringLiteral("select MC from BM_GHS where BM=?"), {code});
    return row ? row->text(QStringLiteral("MC")) : QString();
}

QVector<CustomColumnSpec> AccountSetOptions::fieldSpecs() const
{
    QVector<CustomColumnSpec> out;
    for (int r = 0; r < m_fields.rowCount(); ++r) {
        CustomColumnSpec f;
        f.name = m_fields.value(r, QStringLiteral("MC")).toString().trimmed();
        f.type = m_fields.value(r, QStringLiteral("LX")).toString().trimmed();
        // Empty width or decimals cells read as 0 through QVariant::toInt.
        f.width = m_fields.value(r, QStringLiteral("KD")).toInt();
        f.decimals = m_fields.value(r, QStringLiteral("XSW")).toInt();
        out << f;
    }
    return out;
}

QStringList AccountSetOptions::GoodsTerms()
{
    return {QStringLiteral("货品"), QStringLiteral("物品"), QStringLiteral("物资"), QStringLiteral("材料"),
            QStringLiteral("物料"), QStringLiteral("商品")};
}

QStringList AccountSetOptions::FieldTypes() { return {QStringLiteral("字符型"), QStringLiteral("数值型")}; }

void AccountSetOptions::fieldTypeChanged(int row)
{
    const QString type = m_fields.value(row, QStringLiteral("LX")).toString();
    // Types other than the two known texts leave width and decimals as they are.
    if (type == QStringLiteral("字符型")) {
        m_fields.setValue(row, QStringLiteral("XSW"), QVariant());
    } else if (type == QStringLiteral("数值型")) {
        m_fields.setValue(row, QStringLiteral("KD"), 12);
        m_fields.setValue(row, QStringLiteral("XSW"), 2);
    }
}

QString AccountSetOptions::DecimalsRefusal(const QString &label, const QString &text, QVariant &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = QVariant();
        return {};
    }
    bool isInt = false;
    const int n = t.toInt(&isInt);
    // Refusals quote the text as typed, untrimmed, while the check itself uses the trimmed text.
    if (!isInt) return QStringLiteral("[%1]的值[%2]不是合法的整数！").arg(label, text);
    // Traced: " 3 " stores 3; "" or spaces store null; "5" and "-1" give the range refusal; "2.5"
    // gives the integer refusal.
    if (n < 0 || n > 4) return QStringLiteral("[%1]的值[%2]超出允许范围[0 - 4]！").arg(label, text);
    value = n;
    return {};
}
