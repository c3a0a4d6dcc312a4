// The parts and the history of an asset on both engines: loading by number,
// new rows, the save that numbers the rows in the order shown and refuses
// rows changed elsewhere, and the default parts list.
#include "assets/AssetSubList.h"
#include "support/AssetFixture.h"

namespace {
const QString kAsset = QStringLiteral("01010001");

// Returns one field's text from each row, in row order.
QStringList column(const QVector<DbRow> &rows, const char *field)
{
    QStringList list;
    for (const DbRow &r : rows) list << r.text(QString::fromLatin1(field));
    return list;
}

// Reads the asset's rows from the given table, ordered by XH. The table name is spliced in with
// arg, and the asset number is bound.
QStringList stored(AssetFixture &f, const QString &table, const QString &asset, const char *field)
{
    return column(f.db().rows(QStringLiteral("select * from %1 where BM=? order by XH").arg(table), {asset}), field);
}

// QVERIFY inside a helper returns only from the helper, so the calling test goes on after a
// refused edit.
void type(GridModel &m, int row, const QString &field, const QVariant &value)
{
    QVERIFY(m.setData(m.index(row, m.columnIndex(field)), value, Qt::EditRole));
}
} // namespace

class TestAssetSubLists : public QObject {
    Q_OBJECT
private slots:
    void partsSavedInTheOrderShown_data() { AddEngineColumn(); }
    void partsSavedInTheOrderShown()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        AssetSubList parts(f.db(), AssetPartsKind());
        // An unknown number makes load return false and leaves nothing loaded.
        QVERIFY(!parts.load(QStringLiteral("9999")));
        QVERIFY(!parts.isLoaded());
        QCOMPARE(AssetSubList::UnknownAssetText(), QStringLiteral("该固定资产编号不存在！"));
        QVERIFY(parts.load(kAsset));
        QCOMPARE(parts.name(), QStringLiteral("数控车床"));
        QCOMPARE(parts.category(), QStringLiteral("0101"));
        QCOMPARE(parts.model().rowCount(), 0);

        GridModel &m = parts.model();
        for (const char *name : {"主轴", "刀架", "尾座"}) {
            const int row = parts.addRow();
            // addRow numbers XH as row + 1 and fills BM with the loaded asset.
            QCOMPARE(m.value(row, QStringLiteral("XH")).toInt(), row + 1);
            QCOMPARE(m.value(row, QStringLiteral("BM")).toString(), kAsset);
            type(m, row, QStringLiteral("BJMC"), QString::fromUtf8(name));
        }
        // Shown as 尾座, 主轴, 刀架: numbered so.
        QCOMPARE(parts.save({2, 0, 1}), QString());
        QCOMPARE(stored(f, QStringLiteral("GDZC_BJ"), kAsset, "BJMC"),
                 (QStringList{QStringLiteral("尾座"), QStringLiteral("主轴"), QStringLiteral("刀架")}));
        QCOMPARE(stored(f, QStringLiteral("GDZC_BJ"), kAsset, "XH"),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QVERIFY(!m.hasPendingChanges());
        // After the save the model holds the rows in the shown order: row 0 is now 尾座.
        QCOMPARE(m.value(0, QStringLiteral("BJMC")).toString(), QStringLiteral("尾座"));

        // A row removed and the rest renumbered without gaps.
        m.removeRowAt(1);
        QCOMPARE(parts.save({0, 1}), QString());
        QCOMPARE(stored(f, QStringLiteral("GDZC_BJ"), kAsset, "XH"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(stored(f, QStringLiteral("GDZC_BJ"), kAsset, "BJMC"),
                 (QStringList{QStringLiteral("尾座"), QStringLiteral("刀架")}));

        // Changed by another workstation since it was read: nothing written.
        f.db().exec(QStringLiteral("update GDZC_BJ set BJBZ='别处改过' where BM=? and XH=1"), {kAsset});
        type(m, 0, QStringLiteral("BJGG"), QStringLiteral("Φ80"));
        const QString refused = parts.save({0, 1});
        QVERIFY2(refused.contains(QStringLiteral("已被其他用户修改")), qPrintable(refused));
        QVERIFY(m.hasPendingChanges());
        QVERIFY(f.db().scalar(QStringLiteral("select BJGG from GDZC_BJ where BM=? and XH=1"), {kAsset}).isNull());
        // Read again, the edit goes in.
        QVERIFY(parts.load(kAsset));
        type(m, 0, QStringLiteral("BJGG"), QStringLiteral("Φ80"));
        QCOMPARE(parts.save({0, 1}), QString());
        QCOMPARE(f.text(QStringLiteral("select BJGG from GDZC_BJ where BM=? and XH=1"), {kAsset}), QStringLiteral("Φ80"));

        // The asset deleted elsewhere: its parts are not written.
        parts.addRow();
        // A new row is pending while the asset and its parts are deleted elsewhere. save then
        // returns the unknown-asset text and writes no parts.
        f.db().exec(QStringLiteral("delete from GDZC_BJ where BM=?"), {kAsset});
        f.db().exec(QStringLiteral("delete from GDZC_ZB where BM=?"), {kAsset});
        QCOMPARE(parts.save({0, 1, 2}), AssetSubList::UnknownAssetText());
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_BJ where BM=?"), {kAsset}), 0);
    }

    void historyKeepsItsOrder_data() { AddEngineColumn(); }
    void historyKeepsItsOrder()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        AssetSubList history(f.db(), AssetHistoryKind());
        // An asset without records gets one new record at once, dated today.
        QVERIFY(history.load(kAsset));
        GridModel &m = history.model();
        QCOMPARE(m.rowCount(), 1);
        QVERIFY(m.hasPendingChanges());
        QCOMPARE(m.value(0, QStringLiteral("RQ")).toDate(), QDate::currentDate());
        QCOMPARE(m.displayText(0, m.columnIndex(QStringLiteral("RQ"))),
                 QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        type(m, 0, QStringLiteral("NR"), QStringLiteral("验收入帐"));
        type(m, history.addRow(), QStringLiteral("NR"), QStringLiteral("大修"));
        type(m, history.addRow(), QStringLiteral("NR"), QStringLiteral("搬迁"));
        type(m, 2, QStringLiteral("RQ"), QDate(2025, 12, 31));
        // Row 0 becomes XH 3 and rows 1 and 2 become XH 1 and 2. Reloaded in XH order, that gives
        // 大修, 搬迁 (dated 2025-12-31), 验收入帐.
        QCOMPARE(history.save({1, 2, 0}), QString());

        AssetSubList again(f.db(), AssetHistoryKind());
        QVERIFY(again.load(kAsset));
        QCOMPARE(again.model().rowCount(), 3);
        QVERIFY(!again.model().hasPendingChanges());
        QCOMPARE(again.model().value(0, QStringLiteral("NR")).toString(), QStringLiteral("大修"));
        QCOMPARE(again.model().value(1, QStringLiteral("NR")).toString(), QStringLiteral("搬迁"));
        QCOMPARE(again.model().value(2, QStringLiteral("NR")).toString(), QStringLiteral("验收入帐"));
        QCOMPARE(ParseDbDateTime(again.model().value(1, QStringLiteral("RQ"))).date(), QDate(2025, 12, 31));
    }

    void defaultPartsCopiedWithinTheCategory_data() { AddEngineColumn(); }
    void defaultPartsCopiedWithinTheCategory()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // The default is kept in the configuration file, so the files are opened before
        // saveAsDefault.
        OpenConfigFiles(); // the fixture's own program folder
        f.db().exec(QStringLiteral("insert into GDZC_BJ(BM,XH,BJMC,BJXH,BJGG,BJCJ,BJBZ) values"
                                   "(?,1,'主轴','Z1','Φ80','沈阳','原装'),(?,2,'刀架','D4','四工位','沈阳',null)"),
                    {kAsset, kAsset});
        AssetSubList parts(f.db(), AssetPartsKind());
        // No default is set before saveAsDefault.
        QVERIFY(AssetSubList::DefaultNumber().isEmpty());
        QVERIFY(parts.load(kAsset));
        // Records the loaded asset's number and category as the default and writes the number
        // under Public / DefaultID_GDZC.
        parts.saveAsDefault();
        QCOMPARE(AssetSubList::DefaultNumber(), kAsset);
        QCOMPARE(AssetSubList::DefaultCategory(), QStringLiteral("0101"));
        QCOMPARE(DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("DefaultID_GDZC")), kAsset);

        // Another asset of the category: its own rows are replaced by copies.
        AssetSubList other(f.db(), AssetPartsKind());
        QVERIFY(other.load(QStringLiteral("01010002")));
        type(other.model(), other.addRow(), QStringLiteral("BJMC"), QStringLiteral("旧部件"));
        // The copy replaces the target's own pending row (旧部件). The copied rows get the target's
        // BM and keep the other columns and their XH.
        QVERIFY(other.copyDefaults());
        GridModel &m = other.model();
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.value(0, QStringLiteral("BM")).toString(), QStringLiteral("01010002"));
        QCOMPARE(m.value(0, QStringLiteral("BJMC")).toString(), QStringLiteral("主轴"));
        QCOMPARE(m.value(0, QStringLiteral("BJBZ")).toString(), QStringLiteral("原装"));
        QCOMPARE(m.value(1, QStringLiteral("BJGG")).toString(), QStringLiteral("四工位"));
        QCOMPARE(m.value(1, QStringLiteral("XH")).toInt(), 2);
        // Nothing is stored until the save.
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_BJ where BM='01010002'")), 0);
        QCOMPARE(other.save({0, 1}), QString());
        QCOMPARE(stored(f, QStringLiteral("GDZC_BJ"), QStringLiteral("01010002"), "BJMC"),
                 (QStringList{QStringLiteral("主轴"), QStringLiteral("刀架")}));
        // The source asset's two parts stay unchanged.
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_BJ where BM=?"), {kAsset}), 2);

        // An asset of another category keeps its rows.
        AssetSubList foreign(f.db(), AssetPartsKind());
        QVERIFY(foreign.load(QStringLiteral("01020001")));
        foreign.addRow();
        // 01020001 is in 0102, not the default's 0101, so the copy fails and the added row stays.
        QVERIFY(!foreign.copyDefaults());
        QCOMPARE(AssetSubList::OtherCategoryText(), QStringLiteral("默认值与当前固定资产不同类，提取失败！"));
        QCOMPARE(foreign.model().rowCount(), 1);
    }
};

QTEST_MAIN(TestAssetSubLists)
#include "test_asset_sublists.moc"
