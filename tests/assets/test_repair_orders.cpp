// Repair orders on both engines: numbering, the asset taken into an order,
// the under-repair mark through open, finished, reopened, reassigned and
// deleted orders, the refusal of a second unfinished order for an asset
// (also from two workstations, and on PostgreSQL at the same moment), and
// the list of orders by date.
#include "assets/RepairOrder.h"
#include "core/session/SessionState.h"
#include "support/AssetFixture.h"

#include <QSemaphore>
#include <QThread>

namespace {
const QString kA = QStringLiteral("01010001");
const QString kB = QStringLiteral("01010002");

QString underRepair(AssetFixture &f, const QString &asset)
{
    return f.text(QStringLiteral("select ZX from GDZC_ZB where BM=?"), {asset});
}

// A new order of the asset with a repair unit, as the window fills it.
QString newOrder(RepairOrder &order, const QString &asset)
{
    order.load(order.newNumber());
    if (order.setAsset(asset) != RepairOrder::AssetCheck::Taken) return {};
    order.setRepairUnit(QStringLiteral("01001"), QStringLiteral("上海宝联钢材贸易有限公司"));
    return order.number();
}

void setFinished(RepairOrder &order, bool finished)
{
    GridModel &m = order.model();
    m.setData(m.index(0, m.columnIndex(QStringLiteral("XLWB"))), finished ? Qt::Checked : Qt::Unchecked,
              Qt::CheckStateRole);
}
} // namespace

class TestRepairOrders : public QObject {
    Q_OBJECT
private slots:
    void numberedLikeDocuments_data() { AddEngineColumn(); }
    void numberedLikeDocuments()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        RepairOrder order(f.db());
        const QString first = newOrder(order, kA);
        QCOMPARE(first, kRepairPrefix + QStringLiteral("0001"));
        QVERIFY(order.isNewBill());
        // Drawing stores no serial: until the save the same number comes again.
        QCOMPARE(order.newNumber(), first);
        const auto saved = order.save(kAssetWorkDate, kAssetWorkDate);
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        QVERIFY(!saved.number.changed());
        QVERIFY(!order.isNewBill());
        QCOMPARE(f.count(QStringLiteral("select LSH from GG_LSH where YGBM='001' and DJLX='WXD'")), 1);
        QCOMPARE(order.newNumber(), kRepairPrefix + QStringLiteral("0002"));

        // What the order copied from the asset, and the dates.
        const auto row = f.db().firstRow(QStringLiteral("select * from WXD_ZB where ID=?"), {first});
        QVERIFY(row);
        QCOMPARE(row->text(QStringLiteral("ZCMC")), QStringLiteral("数控车床"));
        QCOMPARE(row->text(QStringLiteral("XHGG")), QStringLiteral("CK6140"));
        QCOMPARE(row->text(QStringLiteral("CFWZ")), QStringLiteral("机加车间"));
        QCOMPARE(row->text(QStringLiteral("SYBMBM")), QStringLiteral("0401"));
        QCOMPARE(row->text(QStringLiteral("SYBMMC")), QStringLiteral("机加车间"));
        QCOMPARE(row->text(QStringLiteral("SYR")), QStringLiteral("赵磊"));
        QCOMPARE(row->text(QStringLiteral("WXDWMC")), QStringLiteral("上海宝联钢材贸易有限公司"));
        QCOMPARE(row->text(QStringLiteral("XLWB")), QStringLiteral("F"));
        QCOMPARE(ParseDbDateTime(row->value(QStringLiteral("RQ"))).date(), kAssetWorkDate);
        QVERIFY(row->value(QStringLiteral("WBRQ")).isNull());

        // Another workstation saved the drawn number first: the order takes
        // the next one.
        RepairOrder second(f.db());
        const QString drawn = newOrder(second, kB);
        f.addOrder(drawn, QStringLiteral("02000001"), QStringLiteral("T"));
        const auto moved = second.save(kAssetWorkDate, kAssetWorkDate);
        QVERIFY2(moved.ok(), qPrintable(moved.error));
        QVERIFY(moved.number.changed());
        QCOMPARE(second.number(), kRepairPrefix + QStringLiteral("0003"));

        // A number typed that no order has opens a new order under it.
        RepairOrder typed(f.db());
        typed.load(QStringLiteral("X-1"));
        QVERIFY(typed.isNewBill());
        QCOMPARE(typed.text(QStringLiteral("XLWB")), QStringLiteral("F"));
        typed.load(first);
        QVERIFY(!typed.isNewBill());
        QCOMPARE(typed.text(QStringLiteral("ZCBM")), kA);
    }

    void assetEntryAndRequiredValues_data() { AddEngineColumn(); }
    void assetEntryAndRequiredValues()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        RepairOrder order(f.db());
        order.load(order.newNumber());
        QCOMPARE(order.missingField(), QStringLiteral("ZCBM"));
        QCOMPARE(RepairOrder::MissingText(order.missingField()), QStringLiteral("还没有填写[送修固定资产]呢！"));
        QCOMPARE(order.setAsset(QString()), RepairOrder::AssetCheck::Empty);
        QCOMPARE(order.setAsset(QStringLiteral("99")), RepairOrder::AssetCheck::NotFound);
        QCOMPARE(RepairOrder::AssetCheckText(RepairOrder::AssetCheck::NotFound), QStringLiteral("该固定资产不存在！"));
        QVERIFY(order.text(QStringLiteral("ZCBM")).isEmpty());
        f.db().exec(QStringLiteral("update GDZC_ZB set ZX='T' where BM=?"), {kB});
        QCOMPARE(order.setAsset(kB), RepairOrder::AssetCheck::UnderRepair);
        QCOMPARE(RepairOrder::AssetCheckText(RepairOrder::AssetCheck::UnderRepair), QStringLiteral("该固定资产已在维修！"));
        QVERIFY(order.text(QStringLiteral("ZCBM")).isEmpty());
        QVERIFY(!order.isEdited());
        QCOMPARE(order.setAsset(kA), RepairOrder::AssetCheck::Taken);
        QVERIFY(order.isEdited());
        QCOMPARE(RepairOrder::MissingText(order.missingField()), QStringLiteral("还没有填写[维修单位]呢！"));
        order.setRepairUnit(QStringLiteral("01002"), QStringLiteral("无锡华光铜业有限公司"));
        QVERIFY(order.missingField().isEmpty());
        QVERIFY(order.save(kAssetWorkDate, kAssetWorkDate).ok());
        // The order's own asset may be typed again: it is under repair
        // through this very order.
        QCOMPARE(order.setAsset(kA), RepairOrder::AssetCheck::Taken);
        QVERIFY(!order.isEdited());
    }

    void markFollowsTheOrders_data() { AddEngineColumn(); }
    void markFollowsTheOrders()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        RepairOrder order(f.db());
        const QString id = newOrder(order, kA);
        QVERIFY(order.save(kAssetWorkDate, QDate(2026, 1, 1)).ok());
        QCOMPARE(underRepair(f, kA), QStringLiteral("T"));

        // A second new order for the asset is refused at once.
        RepairOrder other(f.db());
        QVERIFY(newOrder(other, kA).isEmpty());

        // Finished: the mark goes, the finish date is kept.
        setFinished(order, true);
        QVERIFY(order.save(kAssetWorkDate, QDate(2026, 3, 20)).ok());
        QCOMPARE(underRepair(f, kA), QStringLiteral("F"));
        const auto finishedDate = [&] {
            return ParseDbDateTime(f.db().scalar(QStringLiteral("select WBRQ from WXD_ZB where ID=?"), {id})).date();
        };
        QCOMPARE(finishedDate(), QDate(2026, 3, 20));
        // Reopened: marked again, the stored finish date stays as it was.
        setFinished(order, false);
        QVERIFY(order.save(kAssetWorkDate, QDate(2026, 3, 25)).ok());
        QCOMPARE(underRepair(f, kA), QStringLiteral("T"));
        QCOMPARE(finishedDate(), QDate(2026, 3, 20));
        // Deleted: no unfinished order is left, the mark goes.
        QCOMPARE(order.remove(), QString());
        QVERIFY(!order.isOpen());
        QCOMPARE(underRepair(f, kA), QStringLiteral("F"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from WXD_ZB where ID=?"), {id}), 0);
    }

    // The mark follows every unfinished order of an asset, not only the
    // order being saved.
    void markFollowsEveryOpenOrder_data() { AddEngineColumn(); }
    void markFollowsEveryOpenOrder()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        f.addOrder(QStringLiteral("OLD"), kA, QStringLiteral("T"));
        RepairOrder open(f.db());
        newOrder(open, kA);
        QVERIFY(open.save(kAssetWorkDate, kAssetWorkDate).ok());
        QCOMPARE(underRepair(f, kA), QStringLiteral("T"));

        // Saving or deleting the old finished order leaves the asset marked.
        RepairOrder old(f.db());
        old.load(QStringLiteral("OLD"));
        GridModel &m = old.model();
        m.setData(m.index(0, m.columnIndex(QStringLiteral("WXQK"))), QStringLiteral("更换主轴轴承"), Qt::EditRole);
        QVERIFY(old.save(kAssetWorkDate, kAssetWorkDate).ok());
        QCOMPARE(underRepair(f, kA), QStringLiteral("T"));
        // Reopening it would make a second unfinished order: refused.
        setFinished(old, false);
        const auto refused = old.save(kAssetWorkDate, kAssetWorkDate);
        QCOMPARE(refused.error, QStringLiteral("该固定资产已在维修！"));
        QCOMPARE(f.text(QStringLiteral("select XLWB from WXD_ZB where ID='OLD'")), QStringLiteral("T"));
        setFinished(old, true);
        QCOMPARE(old.remove(), QString());
        QCOMPARE(underRepair(f, kA), QStringLiteral("T"));

        // Moving the open order to another asset moves the mark.
        QCOMPARE(open.setAsset(kB), RepairOrder::AssetCheck::Taken);
        QVERIFY(open.save(kAssetWorkDate, kAssetWorkDate).ok());
        QCOMPARE(underRepair(f, kA), QStringLiteral("F"));
        QCOMPARE(underRepair(f, kB), QStringLiteral("T"));
    }

    // Two workstations both pass the typing check for one asset; the save
    // of the second is refused and nothing of it is written.
    void secondWorkstationCannotOpenASecondOrder_data() { AddEngineColumn(); }
    void secondWorkstationCannotOpenASecondOrder()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        Db second(QStringLiteral("second"));
        f.openSecond(second);
        RepairOrder here(f.db()), there(second);
        QVERIFY(!newOrder(here, kA).isEmpty());
        QVERIFY(!newOrder(there, kA).isEmpty());
        QVERIFY(here.save(kAssetWorkDate, kAssetWorkDate).ok());
        const auto refused = there.save(kAssetWorkDate, kAssetWorkDate);
        QCOMPARE(refused.error, QStringLiteral("该固定资产已在维修！"));
        QVERIFY(there.isNewBill());
        QCOMPARE(there.number(), kRepairPrefix + QStringLiteral("0001"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from WXD_ZB where ZCBM=?"), {kA}), 1);
        QCOMPARE(f.count(QStringLiteral("select LSH from GG_LSH where YGBM='001' and DJLX='WXD'")), 1);
        // Finished, the second workstation's order may be saved.
        setFinished(there, true);
        QVERIFY(there.save(kAssetWorkDate, kAssetWorkDate).ok());
        QCOMPARE(there.number(), kRepairPrefix + QStringLiteral("0002"));
        QCOMPARE(underRepair(f, kA), QStringLiteral("T"));
    }

    // On the server engine two workstations save an unfinished order of one
    // asset at the same moment: exactly one of them is stored.
    void simultaneousOrdersOnPostgres()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        AssetFixture f(DbEngine::PostgreSQL);
        const QString database = f.db().handle().databaseName();
        // A third session holds the asset's row, so that both saves start
        // and wait; then it lets them go together.
        Db holder(QStringLiteral("holder"));
        holder.openPostgres(TestPgParams(database));
        holder.beginWrite();
        holder.exec(QStringLiteral("select BM from GDZC_ZB where BM=? for update"), {kA});

        QSemaphore ready;
        QString errors[2], numbers[2];
        int pids[2] = {0, 0};
        QList<QThread *> threads;
        for (int t = 0; t < 2; ++t) {
            threads << QThread::create([&, t] {
                try {
                    Db db(QStringLiteral("workstation%1").arg(t));
                    db.openPostgres(TestPgParams(database));
                    pids[t] = db.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
                    RepairOrder order(db);
                    if (newOrder(order, kA).isEmpty()) throw DbError(QStringLiteral("asset not taken"));
                    ready.release();
                    const auto result = order.save(kAssetWorkDate, kAssetWorkDate);
                    errors[t] = result.error;
                    numbers[t] = order.number();
                } catch (const DbError &e) {
                    errors[t] = e.text();
                    ready.release();
                }
            });
            threads.last()->start();
        }
        ready.acquire(2);
        // Both saves wait for the held row before it is let go. Asked from
        // a connection outside any transaction: inside one (the holder's),
        // PostgreSQL keeps its first reading of pg_stat_activity to the end.
        Db probe(QStringLiteral("probe"));
        probe.openPostgres(TestPgParams(database));
        int waiting = 0;
        for (int i = 0; i < 600 && waiting < 2; ++i) {
            waiting = probe.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid in (?,?) and "
                                                   "wait_event_type='Lock'"),
                                    {pids[0], pids[1]})
                          .toInt();
            if (waiting < 2) QThread::msleep(50);
        }
        holder.commit();
        for (QThread *t : threads) {
            t->wait();
            delete t;
        }
        QCOMPARE(waiting, 2);
        const int stored = int(errors[0].isEmpty()) + int(errors[1].isEmpty());
        QCOMPARE(stored, 1);
        QVERIFY(errors[0] == QStringLiteral("该固定资产已在维修！") || errors[1] == QStringLiteral("该固定资产已在维修！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from WXD_ZB where ZCBM=? and XLWB='F'"), {kA}), 1);
        QCOMPARE(underRepair(f, kA), QStringLiteral("T"));
    }

    void listByDateSent_data() { AddEngineColumn(); }
    void listByDateSent()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        const auto add = [&](const char *id, const QDateTime &sent) {
            f.db().exec(QStringLiteral("insert into WXD_ZB(ID,RQ,ZCBM,XLWB) values(?,?,?,'T')"),
                        {QString::fromLatin1(id), sent, kA});
        };
        add("B", QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
        add("A", QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59)));
        add("C", QDateTime(QDate(2026, 3, 4), QTime(23, 59, 59)));
        add("D", QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
        const auto ids = [&](const QDate &from, const QDate &to) {
            QStringList list;
            for (const DbRow &r : ReadRepairOrders(f.db(), from, to)) list << r.text(QStringLiteral("ID"));
            return list.join(',');
        };
        QCOMPARE(ids(QDate(2026, 3, 5), QDate(2026, 3, 5)), QStringLiteral("A,B"));
        QCOMPARE(ids(QDate(2026, 3, 4), QDate(2026, 3, 6)), QStringLiteral("A,B,C,D"));
        QCOMPARE(ids(QDate(2026, 3, 7), QDate(2026, 3, 31)), QString());

        // The people offered leave out only the administrator's login.
        f.db().exec(QStringLiteral("update BM_YG set DLMC=null where BM='0501'"));
        f.db().exec(QStringLiteral("update BM_YG set DLMC='Admin' where BM='0302'"));
        const QStringList people = RepairOrderPeople(f.db());
        QVERIFY(people.contains(QStringLiteral("周杰")));
        QVERIFY(!people.contains(QStringLiteral("陈静")));
        QVERIFY(people.contains(QStringLiteral("张伟")));
    }
};

QTEST_MAIN(TestRepairOrders)
#include "test_repair_orders.moc"
