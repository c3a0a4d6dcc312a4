// The fixed-asset register on both engines: the list by category,
// department and use state, numbers and defaults of new assets, the rules
// of typed numbers and of the save, the photo, and what happens to an
// asset's parts, history and repair orders when it is deleted or renumbered.
#include "assets/AssetRegister.h"
#include "assets/RepairOrder.h"
#include "support/AssetFixture.h"
#include "support/DecimalTestOutput.h"

#include <QBuffer>
#include <QImage>

namespace {
// Collects the BM value of each row, in model order, so the comparisons also check the order.
QStringList numbers(const GridModel &m)
{
    QStringList list;
    for (int r = 0; r < m.rowCount(); ++r) list << m.value(r, QStringLiteral("BM")).toString();
    return list;
}

// Goes through setData with EditRole, the same path a user's edit takes, so the register's checks
// run. It returns false when the edit is refused.
bool typeInto(GridModel &m, int row, const QString &field, const QVariant &value)
{
    return m.setData(m.index(row, m.columnIndex(field)), value, Qt::EditRole);
}

// Inserts two parts and one history record for the asset directly into the database, without going
// through the register.
void addDetails(Db &db, const QString &asset)
{
    db.exec(QStringLiteral("insert into GDZC_BJ(BM,XH,BJMC) values(?,1,'主轴'),(?,2,'刀架')"), {asset, asset});
    db.exec(QStringLiteral("insert into GDZC_JL(BM,XH,RQ,NR) values(?,1,?,'安装调试')"), {asset, QDate(2026, 1, 5)});
}
} // namespace

class TestAssetRegister : public QObject {
    Q_OBJECT
private slots:
    void listFollowsCategoryDepartmentAndStates_data() { AddEngineColumn(); }
    void listFollowsCategoryDepartmentAndStates()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // Moves 01010002 to state 02 so the state filters below have two states to tell apart.
        f.db().exec(QStringLiteral("update GDZC_ZB set SYZT='02' where BM='01010002'"));
        AssetRegister reg(f.db());
        reg.loadLists();

        struct Case {
            const char *category, *department;
            QStringList states;
            QStringList expected;
        };
        // "%" matches anything, and an empty states list filters nothing. A category code matches
        // by prefix: "01" gives both 0101 and 0102 assets. A department matches only exactly, as
        // the case with "04" shows.
        const QList<Case> cases = {
            {"%", "%", {}, {"01010001", "01010002", "01020001", "02000001", "03000001"}},
            {"01", "%", {}, {"01010001", "01010002", "01020001"}},
            {"0101", "%", {"01", "02", "03", "04"}, {"01010001", "01010002"}},
            {"0101", "%", {"01"}, {"01010001"}},
            {"%", "0401", {}, {"01010001", "01010002"}},
            // Exactly the department: its sub-departments are not included.
            {"%", "04", {}, {}},
            {"%", "%", {"03"}, {}},
        };
        for (const Case &c : cases) {
            AssetFilter filter;
            filter.category = QString::fromLatin1(c.category);
            filter.department = QString::fromLatin1(c.department);
            filter.states = c.states;
            reg.load(filter);
            QCOMPARE(numbers(reg.model()), c.expected);
        }
        // Names beside the codes, from the lists.
        reg.load({});
        const GridModel &m = reg.model();
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("ZJFSMC"))), QStringLiteral("购入"));
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("JLDWMC"))), QStringLiteral("台"));
        // The department name is trimmed before comparing, because the shown text may carry
        // padding.
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("SYBMMC"))).trimmed(), QStringLiteral("机加车间"));
        // The header text is split over two lines at \n.
        QCOMPARE(m.headerData(m.columnIndex(QStringLiteral("ZJFSMC")), Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("增加方式\n名称"));
        // Loading and reading alone leave no pending changes.
        QVERIFY(!m.hasPendingChanges());
    }

    void newAssetsNumberedAndFilled_data() { AddEngineColumn(); }
    void newAssetsNumberedAndFilled()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // Adds 0103 under 01 with no assets, so its numbering starts from scratch.
        f.db().exec(QStringLiteral("insert into BM_ZCLB(BM,MC,FL,CC,QY_FLAG) values('0103','动力设备','01',1,'T')"));
        AssetRegister reg(f.db());
        reg.loadLists();
        // 01 now has children (0101, 0102, 0103), while 0101 has none.
        QVERIFY(reg.categoryHasChildren(QStringLiteral("01")));
        QVERIFY(!reg.categoryHasChildren(QStringLiteral("0101")));

        // The first asset of a category, and the next one before a save.
        reg.load({QStringLiteral("0103"), QStringLiteral("0401"), {}});
        // A new number is the category code plus a four-digit serial: 0103 + 0001. The second row,
        // still unsaved, counts too and gets 0002.
        const int first = reg.addRow(QStringLiteral("0103"), QStringLiteral("0401"));
        const int second = reg.addRow(QStringLiteral("0103"), QStringLiteral("0401"));
        GridModel &m = reg.model();
        QCOMPARE(m.value(first, QStringLiteral("BM")).toString(), QStringLiteral("01030001"));
        QCOMPARE(m.value(second, QStringLiteral("BM")).toString(), QStringLiteral("01030002"));
        QCOMPARE(m.value(first, QStringLiteral("LB")).toString(), QStringLiteral("0103"));
        QCOMPARE(m.value(first, QStringLiteral("SYBM")).toString(), QStringLiteral("0401"));
        // The defaults of a new row: ZJFS 01, SYZT 01, SYNX 10.00, SL 1.00, ZX and XZ F, and RZRQ
        // today.
        QCOMPARE(m.value(first, QStringLiteral("ZJFS")).toString(), QStringLiteral("01"));
        QCOMPARE(m.value(first, QStringLiteral("SYZT")).toString(), QStringLiteral("01"));
        QCOMPARE(m.displayText(first, m.columnIndex(QStringLiteral("SYNX"))), QStringLiteral("10.00"));
        QCOMPARE(m.displayText(first, m.columnIndex(QStringLiteral("SL"))), QStringLiteral("1.00"));
        QCOMPARE(m.value(first, QStringLiteral("ZX")).toString(), QStringLiteral("F"));
        QCOMPARE(m.value(first, QStringLiteral("XZ")).toString(), QStringLiteral("F"));
        QCOMPARE(m.value(first, QStringLiteral("RZRQ")).toDate(), QDate::currentDate());

        // A category with stored assets continues after the highest; no
        // department filter leaves the department empty.
        reg.load({QStringLiteral("0102"), QStringLiteral("%"), {}});
        // 0102 already has the stored 01020001, so the next number is 01020002.
        const int next = reg.addRow(QStringLiteral("0102"), QStringLiteral("%"));
        QCOMPARE(m.value(next, QStringLiteral("BM")).toString(), QStringLiteral("01020002"));
        QVERIFY(m.value(next, QStringLiteral("SYBM")).isNull());
        // Held rows count whatever their order.
        typeInto(m, next, QStringLiteral("BM"), QStringLiteral("01020007"));
        QCOMPARE(m.value(reg.addRow(QStringLiteral("0102"), QStringLiteral("%")), QStringLiteral("BM")).toString(),
                 QStringLiteral("01020008"));
    }

    void typedNumbersAndSaveRules_data() { AddEngineColumn(); }
    void typedNumbersAndSaveRules()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        AssetRegister reg(f.db());
        reg.loadLists();
        reg.load({QStringLiteral("0101"), QStringLiteral("%"), {}});
        GridModel &m = reg.model();

        // A stored number is refused with its message, an empty one quietly.
        QVERIFY(!typeInto(m, 0, QStringLiteral("BM"), QStringLiteral("02000001")));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该编码已存在!"));
        QCOMPARE(m.value(0, QStringLiteral("BM")).toString(), QStringLiteral("01010001"));
        f.msgs.clear();
        QVERIFY(!typeInto(m, 0, QStringLiteral("BM"), QString()));
        QCOMPARE(f.msgs.count(), 0);
        QVERIFY(!m.hasPendingChanges());

        // The first incomplete row is reported, its number before its department.
        const int a = reg.addRow(QStringLiteral("0101"), QStringLiteral("%"));
        const int b = reg.addRow(QStringLiteral("0101"), QStringLiteral("%"));
        typeInto(m, a, QStringLiteral("SYBM"), QStringLiteral("0401"));
        m.setValue(b, QStringLiteral("BM"), QVariant());
        // findMissing checks rows in the given display order and returns the first incomplete one.
        // Within a row it checks BM before SYBM, so b is reported for its number first.
        const QVector<int> order{0, 1, a, b};
        MissingValue missing = reg.findMissing(order);
        QCOMPARE(missing.row, b);
        QCOMPARE(AssetRegister::MissingText(missing.label), QStringLiteral("当前行[固定资产编号]还没有输！"));
        m.setValue(b, QStringLiteral("BM"), QStringLiteral("01010009"));
        missing = reg.findMissing(order);
        QCOMPARE(AssetRegister::MissingText(missing.label), QStringLiteral("当前行[使用部门编码]还没有输！"));
        typeInto(m, b, QStringLiteral("SYBM"), QStringLiteral("0401"));
        QVERIFY(!reg.findMissing(order).found());

        // The names follow codes chosen by name, and numbers are checked.
        typeInto(m, a, QStringLiteral("ZJFSMC"), QStringLiteral("02"));
        QCOMPARE(m.value(a, QStringLiteral("ZJFS")).toString(), QStringLiteral("02"));
        // YZ refuses text that is not a number and accepts a decimal.
        QVERIFY(!typeInto(m, a, QStringLiteral("YZ"), QStringLiteral("12a")));
        QVERIFY(typeInto(m, a, QStringLiteral("YZ"), QStringLiteral("1234.5")));

        // Another workstation takes a number first: nothing is written, the
        // rows stay in the window.
        f.db().exec(QStringLiteral("insert into GDZC_ZB(BM,MC,LB) values('01010009','别处登记','0101')"));
        // save returns error text and keeps the pending rows. The count of 3 is the two stored
        // assets plus the outside row, so neither a nor b was written.
        QVERIFY(!reg.save().isEmpty());
        QVERIFY(m.hasPendingChanges());
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_ZB where LB='0101'")), 3);
        // With the outside row deleted, the same pending rows can be saved.
        f.db().exec(QStringLiteral("delete from GDZC_ZB where BM='01010009'"));

        // An empty string from save means success.
        QCOMPARE(reg.save(), QString());
        QVERIFY(!m.hasPendingChanges());
        const auto saved = f.db().firstRow(QStringLiteral("select * from GDZC_ZB where BM=?"), {m.value(a, QStringLiteral("BM"))});
        QVERIFY(saved);
        QCOMPARE(saved->text(QStringLiteral("ZJFS")), QStringLiteral("02"));
        // The typed YZ, the default SYNX and today's RZRQ all reach the table: 2 stored rows + a +
        // b = 4 below.
        QCOMPARE(saved->decimal(QStringLiteral("YZ"), 2), Dec("1234.50"));
        QCOMPARE(saved->decimal(QStringLiteral("SYNX"), 2), Decimal(10));
        QCOMPARE(ParseDbDateTime(saved->value(QStringLiteral("RZRQ"))).date(), QDate::currentDate());
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_ZB where LB='0101'")), 4);
    }

    // 在修 follows the repair orders alone: the register neither takes a
    // tick nor writes back the mark it read before an order was opened.
    void underRepairFollowsTheRepairOrdersOnly_data() { AddEngineColumn(); }
    void underRepairFollowsTheRepairOrdersOnly()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        const QString asset = QStringLiteral("01010001");
        AssetRegister reg(f.db());
        reg.loadLists();
        reg.load({QStringLiteral("0101"), QStringLiteral("%"), {}});
        GridModel &m = reg.model();
        const int row = 0;
        QCOMPARE(m.value(row, QStringLiteral("BM")).toString(), asset);
        const QModelIndex zx = m.index(row, m.columnIndex(QStringLiteral("ZX")));
        // ZX is neither checkable nor editable, so a user cannot tick it in the grid.
        QVERIFY(!(m.flags(zx) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)));
        QVERIFY(!m.setData(zx, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(m.value(row, QStringLiteral("ZX")).toString(), QStringLiteral("F"));

        // An order is opened meanwhile; the register's save leaves its mark.
        RepairOrder order(f.db());
        order.load(order.newNumber());
        // setAsset returns Taken for the asset, and saving the order sets the table's ZX to T.
        QVERIFY(order.setAsset(asset) == RepairOrder::AssetCheck::Taken);
        order.setRepairUnit(QStringLiteral("01001"), QStringLiteral("上海宝联钢材贸易有限公司"));
        QVERIFY(order.save(kAssetWorkDate, kAssetWorkDate).ok());
        QCOMPARE(f.text(QStringLiteral("select ZX from GDZC_ZB where BM=?"), {asset}), QStringLiteral("T"));
        // The field stays read-only after the order is opened. The model still holds the F it read
        // at load time.
        QVERIFY(!m.setData(zx, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(typeInto(m, row, QStringLiteral("MC"), QStringLiteral("数控车床二")));
        // Saving a name change writes MC but not the stale F, so the table keeps T.
        QCOMPARE(reg.save(), QString());
        QCOMPARE(f.text(QStringLiteral("select MC from GDZC_ZB where BM=?"), {asset}), QStringLiteral("数控车床二"));
        QCOMPARE(f.text(QStringLiteral("select ZX from GDZC_ZB where BM=?"), {asset}), QStringLiteral("T"));

        // A new asset starts not under repair.
        const int added = reg.addRow(QStringLiteral("0101"), QStringLiteral("0401"));
        const QString number = m.value(added, QStringLiteral("BM")).toString();
        QCOMPARE(reg.save(), QString());
        QCOMPARE(f.text(QStringLiteral("select ZX from GDZC_ZB where BM=?"), {number}), QStringLiteral("F"));
    }

    void deletedAssetTakesItsDetailsAlong_data() { AddEngineColumn(); }
    void deletedAssetTakesItsDetailsAlong()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        addDetails(f.db(), QStringLiteral("01010002"));
        addDetails(f.db(), QStringLiteral("01010001"));
        f.addOrder(QStringLiteral("WX1"), QStringLiteral("01010001"), QStringLiteral("T"));
        AssetRegister reg(f.db());
        reg.loadLists();
        reg.load({QStringLiteral("0101"), QStringLiteral("%"), {}});

        // An asset with a repair order stays, with the reason.
        QCOMPARE(reg.removeRow(0), QStringLiteral("固定资产[01010001]已有维修单，不能删除！"));
        QCOMPARE(reg.model().rowCount(), 2);
        // The highest asset of the category goes with its parts and history.
        QCOMPARE(reg.removeRow(1), QString());
        QCOMPARE(reg.save(), QString());
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_ZB where BM='01010002'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_BJ where BM='01010002'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_JL where BM='01010002'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_BJ where BM='01010001'")), 2);

        // The next new asset takes that number over, and nothing of the old one.
        const int row = reg.addRow(QStringLiteral("0101"), QStringLiteral("0401"));
        QCOMPARE(reg.model().value(row, QStringLiteral("BM")).toString(), QStringLiteral("01010002"));
        QCOMPARE(reg.save(), QString());
        // The old parts were deleted with the old asset, so the new one starts with none.
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_BJ where BM='01010002'")), 0);

        // A repair order written elsewhere after the row was taken out keeps
        // the asset: nothing of the save is written.
        reg.load({QStringLiteral("0101"), QStringLiteral("%"), {}});
        QCOMPARE(reg.removeRow(1), QString());
        // The order is added after removeRow but before save. The check runs again at save time,
        // which refuses the whole save and keeps the row pending.
        f.addOrder(QStringLiteral("WX2"), QStringLiteral("01010002"), QStringLiteral("F"));
        QCOMPARE(reg.save(), QStringLiteral("固定资产[01010002]已有维修单，不能删除！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_ZB where BM='01010002'")), 1);
        QVERIFY(reg.model().hasPendingChanges());
    }

    void renumberedAssetKeepsItsDetails_data() { AddEngineColumn(); }
    void renumberedAssetKeepsItsDetails()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        addDetails(f.db(), QStringLiteral("01020001"));
        f.addOrder(QStringLiteral("WX1"), QStringLiteral("01020001"), QStringLiteral("F"));
        AssetRegister reg(f.db());
        reg.loadLists();
        reg.load({QStringLiteral("0102"), QStringLiteral("%"), {}});
        // A new number typed into BM renumbers the asset, and the save moves its parts, history
        // and repair orders along with it.
        QVERIFY(typeInto(reg.model(), 0, QStringLiteral("BM"), QStringLiteral("01020005")));
        QCOMPARE(reg.save(), QString());
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_BJ where BM='01020005'")), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_JL where BM='01020005'")), 1);
        QCOMPARE(f.text(QStringLiteral("select ZCBM from WXD_ZB where ID='WX1'")), QStringLiteral("01020005"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_BJ where BM='01020001'")), 0);
        // Saved under its new number: a second renumbering starts from there.
        QVERIFY(typeInto(reg.model(), 0, QStringLiteral("BM"), QStringLiteral("01020006")));
        QCOMPARE(reg.save(), QString());
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_BJ where BM='01020006'")), 2);
        // The repair order followed both renumberings, so a delete is still refused.
        QCOMPARE(reg.removeRow(0), QStringLiteral("固定资产[01020006]已有维修单，不能删除！"));
    }

    void photoKeepsTheFileBytes_data() { AddEngineColumn(); }
    void photoKeepsTheFileBytes()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // Encodes a small filled image to JPEG in memory.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        QVERIFY(image.save(&buffer, "JPG"));
        // Appends trailing bytes so the checks prove the exact bytes are stored, not a decoded or
        // re-encoded image.
        jpeg.append(QByteArray("\0\x01\xff", 3)); // bytes after the image stay too

        AssetRegister reg(f.db());
        reg.loadLists();
        reg.load({QStringLiteral("02"), QStringLiteral("%"), {}});
        QVERIFY(reg.photo(0).isEmpty());
        reg.setPhoto(0, jpeg);
        QVERIFY(reg.model().hasPendingChanges());
        QCOMPARE(reg.photo(0), jpeg);
        // Another workstation's edit of another column is kept.
        f.db().exec(QStringLiteral("update GDZC_ZB set SYR='李娜' where BM='02000001'"));
        QCOMPARE(reg.save(), QString());
        QCOMPARE(f.db().scalar(QStringLiteral("select PHOTO from GDZC_ZB where BM='02000001'")).toByteArray(), jpeg);
        QCOMPARE(f.text(QStringLiteral("select SYR from GDZC_ZB where BM='02000001'")), QStringLiteral("李娜"));

        // A fresh register that skips loadLists still reads the stored photo.
        AssetRegister again(f.db());
        again.load({QStringLiteral("02"), QStringLiteral("%"), {}});
        QCOMPARE(again.photo(0), jpeg);
        // An empty byte array is saved as NULL.
        again.setPhoto(0, QByteArray());
        QVERIFY(again.photo(0).isEmpty());
        QCOMPARE(again.save(), QString());
        QVERIFY(f.db().scalar(QStringLiteral("select PHOTO from GDZC_ZB where BM='02000001'")).isNull());

        // A new asset's photo is stored with it.
        again.load({QStringLiteral("03"), QStringLiteral("%"), {}});
        // 03 already holds 03000001, so the new asset gets 03000002 and its photo is saved with
        // the insert.
        const int row = again.addRow(QStringLiteral("03"), QStringLiteral("03"));
        again.setPhoto(row, jpeg);
        QCOMPARE(again.save(), QString());
        QCOMPARE(f.db().scalar(QStringLiteral("select PHOTO from GDZC_ZB where BM='03000002'")).toByteArray(), jpeg);
    }
};

QTEST_MAIN(TestAssetRegister)
#include "test_asset_register.moc"
