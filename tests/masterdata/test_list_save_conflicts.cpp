// Two workstations edit the same rows of a list: a save writes an edited row
// only while it still holds the edited values as read. A row changed (in an
// edited column) or deleted elsewhere fails the whole save with a message
// naming it; nothing of that save is written and the edits stay pending.
#include "core/grid/GridModel.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/SupplierList.h"
#include "masterdata/ValueListEditor.h"
#include "support/TestSupport.h"

namespace {
const QString kConflict = QStringLiteral("已被其他用户修改或删除");

QVariant cell(const Db &db, const QString &column, const QString &code)
{
    return db.scalar(QStringLiteral("select %1 from T_C where BM=?").arg(column), {code});
}

int rowOf(const GridModel &m, const QString &code)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.value(r, QStringLiteral("BM")).toString() == code) return r;
    return -1;
}

// Types a value into a cell as the grid's editor would.
bool typeInto(GridModel &m, int row, const QString &field, const QVariant &value)
{
    return m.setData(m.index(row, m.columnIndex(field)), value, Qt::EditRole);
}

// The save every list runs: one transaction around the cached changes.
QString save(Db &db, GridModel &m)
{
    try {
        DbTransaction tx(db);
        m.applyUpdates(db, QStringLiteral("T_C"), {QStringLiteral("BM")});
        tx.commit();
        m.commitCache();
        return {};
    } catch (const DbError &e) {
        return e.text();
    }
}
} // namespace

class TestListSaveConflicts : public QObject {
    Q_OBJECT
private slots:
    // Each kind of column, each kind of change elsewhere. Row 01 gets an
    // edit that would go through and row 03 is new, so a failure at row 02
    // shows that nothing of the save stays written.
    void editedValuesMustStillStand_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QString>("elsewhere"); // run by the other workstation before the save
        QTest::addColumn<bool>("saves");
        struct Case {
            const char *name, *field;
            QVariant typed;
            const char *elsewhere;
            bool saves;
        };
        const QDateTime later(QDate(2026, 3, 2), QTime(8, 0, 0));
        const Case cases[] = {
            {"untouched text", "MC", QStringLiteral("乙二"), "", true},
            {"text changed", "MC", QStringLiteral("乙二"), "update T_C set MC='丙' where BM='02'", false},
            {"other column changed", "MC", QStringLiteral("乙二"), "update T_C set LXR='赵' where BM='02'", true},
            {"row deleted", "MC", QStringLiteral("乙二"), "delete from T_C where BM='02'", false},
            {"key changed", "MC", QStringLiteral("乙二"), "update T_C set BM='09' where BM='02'", false},
            {"null untouched", "BZ", QStringLiteral("我的"), "", true},
            {"null filled", "BZ", QStringLiteral("我的"), "update T_C set BZ='他的' where BM='02'", false},
            {"value emptied", "LXR", QStringLiteral("钱"), "update T_C set LXR=null where BM='02'", false},
            {"untouched decimal", "SL", QStringLiteral("2.5"), "", true},
            {"decimal moved by its last digit", "SL", QStringLiteral("2.5"), "update T_C set SL=1.2346 where BM='02'", false},
            {"decimal rewritten unchanged", "SL", QStringLiteral("2.5"), "update T_C set SL=1.2345 where BM='02'", true},
            {"decimal with a binary tail", "DJ", QStringLiteral("0.5"), "", true},
            {"date untouched", "RQ", later, "", true},
            {"date a second later", "RQ", later, "update T_C set RQ='2026-03-01 09:30:01' where BM='02'", false},
        };
        for (int engine : {int(DbEngine::SQLite), int(DbEngine::PostgreSQL)})
            for (const Case &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2")
                                             .arg(engine == int(DbEngine::SQLite) ? QStringLiteral("sqlite")
                                                                                   : QStringLiteral("postgres"),
                                                  QString::fromLatin1(c.name))))
                    << engine << QString::fromLatin1(c.field) << c.typed << QString::fromUtf8(c.elsewhere) << c.saves;
    }
    void editedValuesMustStillStand()
    {
        KG_ENGINE(engine);
        QFETCH(QString, field);
        QFETCH(QVariant, typed);
        QFETCH(QString, elsewhere);
        QFETCH(bool, saves);
        QTemporaryDir dir;
        Db a(QStringLiteral("wsA"));
        OpenFreshDb(a, engine, dir.path());
        a.exec(QStringLiteral("create table T_C (BM varchar(10) not null primary key, MC varchar(30), LXR varchar(20), "
                              "BZ varchar(30), SL numeric(18,4), DJ numeric(18,6), RQ %1)")
                   .arg(engine == DbEngine::SQLite ? QStringLiteral("datetime") : QStringLiteral("timestamp(0)")));
        // DJ is computed by the engine: on SQLite a REAL with a binary tail
        // (0.30000000000000004) that no decimal text gives back exactly.
        for (const char *bm : {"01", "02"})
            a.exec(QStringLiteral("insert into T_C(BM,MC,LXR,BZ,SL,DJ,RQ) values(?,'乙','孙',null,1.2345,0.1+0.2,"
                                  "'2026-03-01 09:30:00')"),
                   {QString::fromLatin1(bm)});
        Db b(QStringLiteral("wsB"));
        OpenSecondConnection(b, a);

        GridModel m;
        m.setColumns({GridColumn::text(QStringLiteral("BM")).asEditable(), GridColumn::text(QStringLiteral("MC")).asEditable(),
                      GridColumn::text(QStringLiteral("LXR")).asEditable(), GridColumn::text(QStringLiteral("BZ")).asEditable(),
                      GridColumn::decimal(QStringLiteral("SL"), QString(), 4).asEditable(),
                      GridColumn::decimal(QStringLiteral("DJ"), QString(), 6).asEditable(),
                      GridColumn::date(QStringLiteral("RQ"), QString(), true).asEditable()});
        m.loadRows(a.rows(QStringLiteral("select * from T_C order by BM")));
        QVERIFY(typeInto(m, rowOf(m, QStringLiteral("01")), QStringLiteral("MC"), QStringLiteral("甲二")));
        QVERIFY(typeInto(m, rowOf(m, QStringLiteral("02")), field, typed));
        m.appendRow({{QStringLiteral("BM"), QStringLiteral("03")}, {QStringLiteral("MC"), QStringLiteral("新")}});
        if (!elsewhere.isEmpty()) b.exec(elsewhere);

        const QString error = save(a, m);
        if (saves) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(!m.hasPendingChanges());
            QCOMPARE(cell(b, QStringLiteral("MC"), QStringLiteral("01")).toString(), QStringLiteral("甲二"));
            QCOMPARE(cell(b, QStringLiteral("MC"), QStringLiteral("03")).toString(), QStringLiteral("新"));
            const QVariant stored = cell(b, field, QStringLiteral("02"));
            if (field == QLatin1String("RQ")) QCOMPARE(ParseDbDateTime(stored), typed.toDateTime());
            else if (field == QLatin1String("SL") || field == QLatin1String("DJ"))
                QCOMPARE(Decimal::fromVariant(stored, 6), *Decimal::parse(typed.toString()));
            else QCOMPARE(stored.toString(), typed.toString());
            // A change elsewhere to a column this save did not edit stays.
            if (elsewhere.contains(QLatin1String("LXR"))) QCOMPARE(cell(b, QStringLiteral("LXR"), QStringLiteral("02")).toString(), QStringLiteral("赵"));
            return;
        }
        QVERIFY2(error.contains(QStringLiteral("[02]")) && error.contains(kConflict), qPrintable(error));
        // Nothing of the save was written; the other workstation's change stands.
        QCOMPARE(cell(b, QStringLiteral("MC"), QStringLiteral("01")).toString(), QStringLiteral("乙"));
        QVERIFY(!cell(b, QStringLiteral("BM"), QStringLiteral("03")).isValid());
        QCOMPARE(b.scalar(QStringLiteral("select count(*) from T_C")).toInt(),
                 elsewhere.startsWith(QLatin1String("delete")) ? 1 : 2);
        if (elsewhere.contains(QStringLiteral("MC='丙'"))) QCOMPARE(cell(b, QStringLiteral("MC"), QStringLiteral("02")).toString(), QStringLiteral("丙"));
        // The edits are kept for another try.
        QVERIFY(m.hasPendingChanges());
        QCOMPARE(m.value(rowOf(m, QStringLiteral("01")), QStringLiteral("MC")).toString(), QStringLiteral("甲二"));
        QCOMPARE(m.rowState(rowOf(m, QStringLiteral("03"))), GridModel::RowState::Inserted);
    }

    // The supplier list on two workstations: the second save of the same
    // supplier's phone number fails and the first one's number stays; a
    // save after reading the rows again goes through.
    void twoWorkstationsEditTheSameSupplier_data() { AddEngineColumn(); }
    void twoWorkstationsEditTheSameSupplier()
    {
        KG_ENGINE(engine);
        MsgRecorder msgs;
        QTemporaryDir dir;
        Db dbA(QStringLiteral("supplierA"));
        OpenFreshAccountSet(dbA, engine, dir.path(), true);
        Db dbB(QStringLiteral("supplierB"));
        OpenSecondConnection(dbB, dbA);
        const QString code = QStringLiteral("01001");
        const auto phone = [&] { return dbA.scalar(QStringLiteral("select DH from BM_GHS where BM=?"), {code}).toString(); };

        SupplierList a(dbA), b(dbB);
        a.load({});
        b.load({});
        QVERIFY(typeInto(a.model(), rowOf(a.model(), code), QStringLiteral("DH"), QStringLiteral("021-11111111")));
        QVERIFY(typeInto(b.model(), rowOf(b.model(), code), QStringLiteral("DH"), QStringLiteral("021-22222222")));
        QVERIFY(a.save().isEmpty());
        const QString error = b.save();
        QVERIFY2(error.contains(QLatin1Char('[') + code + QLatin1Char(']')) && error.contains(kConflict), qPrintable(error));
        QCOMPARE(phone(), QStringLiteral("021-11111111"));
        QVERIFY(b.model().hasPendingChanges());
        QCOMPARE(b.model().value(rowOf(b.model(), code), QStringLiteral("DH")).toString(), QStringLiteral("021-22222222"));

        // Read again, the second workstation changes another column of it.
        b.load({});
        QVERIFY(typeInto(b.model(), rowOf(b.model(), code), QStringLiteral("MC"), QStringLiteral("上海宝联钢材有限公司")));
        QVERIFY(typeInto(a.model(), rowOf(a.model(), code), QStringLiteral("LXR"), QStringLiteral("周")));
        QVERIFY(a.save().isEmpty());
        QVERIFY(b.save().isEmpty());
        const auto row = dbA.firstRow(QStringLiteral("select MC,JP,LXR,DH from BM_GHS where BM=?"), {code});
        QCOMPARE(row->text(QStringLiteral("MC")), QStringLiteral("上海宝联钢材有限公司"));
        QCOMPARE(row->text(QStringLiteral("JP")), QStringLiteral("SHBLGCYXGS"));
        QCOMPARE(row->text(QStringLiteral("LXR")), QStringLiteral("周"));
        QCOMPARE(row->text(QStringLiteral("DH")), QStringLiteral("021-11111111"));

        // A supplier deleted on one workstation cannot be edited on the other.
        a.load({});
        b.load({});
        const QString gone = QStringLiteral("01002");
        QVERIFY(a.removeRow(rowOf(a.model(), gone)));
        QVERIFY(a.save().isEmpty());
        QVERIFY(typeInto(b.model(), rowOf(b.model(), gone), QStringLiteral("BZ"), QStringLiteral("还在吗")));
        QVERIFY(b.save().contains(kConflict));
        QCOMPARE(dbA.scalar(QStringLiteral("select count(*) from BM_GHS where BM=?"), {gone}).toInt(), 0);
    }

    // A list save that meets a number it cannot compute within its
    // transaction (here in the work run inside it, after a row was written)
    // rolls back everything, returns the failure in words, keeps the edits
    // pending, and ends nothing; the handler guard says so in a box.
    void numberFailureRollsBack_data() { AddEngineColumn(); }
    void numberFailureRollsBack()
    {
        KG_ENGINE(engine);
        MsgRecorder msgs;
        QTemporaryDir dir;
        Db db(QStringLiteral("numberFailure"));
        OpenFreshAccountSet(db, engine, dir.path(), true);
        const QString code = QStringLiteral("01001");
        SupplierList list(db);
        list.load({});
        const QString before = db.scalar(QStringLiteral("select DH from BM_GHS where BM=?"), {code}).toString();
        QVERIFY(typeInto(list.model(), rowOf(list.model(), code), QStringLiteral("DH"), QStringLiteral("021-33333333")));
        const int units = db.scalar(QStringLiteral("select count(*) from BM_JLDW")).toInt();
        const Decimal big = Decimal::fromString(u"1000000000000000000000");
        const QString error = SaveCachedRows(db, list.model(), QStringLiteral("BM_GHS"), {QStringLiteral("BM")}, [&](Db &d) {
            d.exec(QStringLiteral("insert into BM_JLDW(BM,MC) values(?,?)"), {QStringLiteral("T99"), QStringLiteral("箱")});
            (void)(big * big);
        });
        QVERIFY2(error.contains(QStringLiteral("数值超出了可以计算的范围")), qPrintable(error));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from BM_JLDW")).toInt(), units);
        QCOMPARE(db.scalar(QStringLiteral("select DH from BM_GHS where BM=?"), {code}).toString(), before);
        QVERIFY(!db.inTransaction());
        QVERIFY(list.model().hasPendingChanges());
        QVERIFY(SaveCachedRows(db, list.model(), QStringLiteral("BM_GHS"), {QStringLiteral("BM")}).isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("select DH from BM_GHS where BM=?"), {code}).toString(), QStringLiteral("021-33333333"));

        QVERIFY(!RunGuarded(nullptr, [&] { (void)big.divided(Decimal(), 2); }));
        QVERIFY2(msgs.lastText().contains(QStringLiteral("除数为零")), qPrintable(msgs.lastText()));
    }

    // The code picker's value lists save the same way.
    void twoWorkstationsEditTheSameUnit_data() { AddEngineColumn(); }
    void twoWorkstationsEditTheSameUnit()
    {
        KG_ENGINE(engine);
        MsgRecorder msgs;
        QTemporaryDir dir;
        Db dbA(QStringLiteral("unitA"));
        OpenFreshAccountSet(dbA, engine, dir.path(), false);
        Db dbB(QStringLiteral("unitB"));
        OpenSecondConnection(dbB, dbA);
        ValueListEditor a(dbA, QStringLiteral("BM_JLDW")), b(dbB, QStringLiteral("BM_JLDW"));
        a.load();
        b.load();
        QVERIFY(typeInto(a.model(), rowOf(a.model(), QStringLiteral("01")), QStringLiteral("MC"), QStringLiteral("只")));
        QVERIFY(typeInto(b.model(), rowOf(b.model(), QStringLiteral("01")), QStringLiteral("MC"), QStringLiteral("枚")));
        QVERIFY(a.save().isEmpty());
        QVERIFY(b.save().contains(kConflict));
        QCOMPARE(dbA.scalar(QStringLiteral("select MC from BM_JLDW where BM='01'")).toString(), QStringLiteral("只"));
        QCOMPARE(dbA.scalar(QStringLiteral("select JP from BM_JLDW where BM='01'")).toString(), QStringLiteral("Z"));
    }
};

QTEST_MAIN(TestListSaveConflicts)
#include "test_list_save_conflicts.moc"
