// Every registered document kind is complete: its audit effect, its opener
// entry and window, its menu window, its print template, and the rows of
// the demo account set it relies on (catalogue, rights, hot-key scope, print
// format, size columns). A kind added without one of them fails here.
#include "core/accountset/AccountSetCreator.h"
#include "core/db/SqlIdentifier.h"
#include "core/kinds/KindRegistry.h"
#include "core/kinds/StockMovements.h"
#include "core/ui/MenuWindows.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "maintenance/RightsStore.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSet>

#include <map>
#include <memory>

namespace {
const DocumentKind *kindOf(const QString &code)
{
    for (const DocumentKind *kind : RegisteredDocumentKinds())
        if (kind->code == code) return kind;
    return nullptr;
}

// The hot-key actions the kind's window answers: the shared ones it does
// not leave alone and those of its header fields.
QSet<int> answeredHotKeys(const DocumentKind &kind)
{
    QSet<int> actions{101, 361, 402, 403, 404, 421, 501, 502, 701, 702};
    if (kind.barcodeBox) actions << 301;
    if (kind.answersDeleteLine) actions << 801;
    for (const HeaderField &f : kind.headerFields)
        for (int action : {f.focusAction, f.pickAction})
            if (action != 0) actions << action;
    for (int action : kind.hotKeysNotAnswered) actions.remove(action);
    return actions;
}
} // namespace

class TestDocumentKinds : public QObject {
    Q_OBJECT

private:
    // The demo account set of each engine, shared by the rows.
    Db &db(DbEngine engine)
    {
        auto &slot = m_dbs[int(engine)];
        if (!slot) {
            slot = std::make_unique<Db>(QStringLiteral("kinds_%1").arg(int(engine)));
            OpenFreshAccountSet(*slot, engine, m_dir.path(), true);
            DbTransaction tx(*slot);
            AddSizeColumns(*slot, 2);
            tx.commit();
        }
        return *slot;
    }

    void addKindRows(bool perEngine)
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("code");
        const QList<int> engines = perEngine ? QList<int>{int(DbEngine::SQLite), int(DbEngine::PostgreSQL)}
                                             : QList<int>{int(DbEngine::SQLite)};
        for (int engine : engines)
            for (const DocumentKind *kind : RegisteredDocumentKinds())
                QTest::addRow("%s/%s", engine ? "postgres" : "sqlite", qPrintable(kind->code)) << engine << kind->code;
    }

    QTemporaryDir m_dir;
    std::map<int, std::unique_ptr<Db>> m_dbs;

private slots:
    // One kind per code, one place per kind in the opener, and the layers
    // below the windows see the same kinds.
    void kindsAreRegisteredOnce()
    {
        const QVector<const DocumentKind *> kinds = RegisteredDocumentKinds();
        QVERIFY(kinds.size() >= 11);
        QCOMPARE(RegisteredKindFacts().size(), kinds.size());
        QSet<QString> codes;
        QSet<int> ranks;
        for (const DocumentKind *kind : kinds) {
            QVERIFY2(!codes.contains(kind->code), qPrintable(kind->code));
            codes << kind->code;
            QVERIFY2(kind->openerRank > 0 && !ranks.contains(kind->openerRank), qPrintable(kind->code));
            ranks << kind->openerRank;
            QCOMPARE(FindKindFacts(kind->code), static_cast<const KindFacts *>(kind));
        }
    }

    void kindIsComplete_data() { addKindRows(false); }
    void kindIsComplete()
    {
        QFETCH(QString, code);
        const DocumentKind &kind = *kindOf(code);
        QVERIFY(IsPlainIdentifier(kind.code));
        QVERIFY(!kind.caption.isEmpty());
        QVERIFY(!kind.windowName.isEmpty());

        // The audit: a stock effect, or one that explicitly sets the flag
        // only; every warehouse it names is a header field of the kind.
        QVERIFY2(kind.stockEffect.has_value(), "no stock effect: set StockEffect::atWarehouse or flagOnlyAudit");
        for (const StockLeg &leg : kind.stockEffect->legs) {
            QVERIFY2(kind.headerField(leg.warehouseColumn), qPrintable(leg.warehouseColumn));
            QVERIFY(leg.sign == 1 || leg.sign == -1);
            QVERIFY(!leg.refusalPlace.isEmpty());
            QVERIFY2(leg.movementOrder > 0, "every leg has its place among a day's movements");
        }
        if (!kind.warehouseRightColumn.isEmpty()) QVERIFY(kind.headerField(kind.warehouseRightColumn));

        // The opener finds it by its table, its code and its caption, and
        // has its window; its menu item opens a window too.
        QCOMPARE(DocumentTypeCode(kind.headerTable()), kind.code);
        QCOMPARE(DocumentTypeCode(kind.code), kind.code);
        QCOMPARE(DocumentTypeCode(kind.caption), kind.code);
        QVERIFY2(HasDocumentWindow(kind.code), "no RegisterDocumentWindow / RegisterDocumentDialog");
        QVERIFY2(HasMenuWindow(kind.menuItem), qPrintable(kind.menuItem));

        // A printable kind ships its template.
        if (kind.printable)
            QVERIFY(QFile::exists(QStringLiteral(":/templates/") + kind.code + QStringLiteral(".kgr")));
    }

    // The movements the reports read are the legs of the kinds' stock
    // effects: each once, in its own place, increases of a day first.
    void movementsAreTheStockEffects()
    {
        const QVector<StockMovement> movements = StockMovements();
        int legs = 0;
        for (const DocumentKind *kind : RegisteredDocumentKinds())
            if (kind->stockEffect) legs += kind->stockEffect->legs.size();
        QCOMPARE(movements.size(), legs);
        QStringList seen;
        int lastIncrease = 0, firstDecrease = 1000;
        for (const StockMovement &m : movements) {
            QVERIFY2(!seen.contains(QString::number(m.order)), qPrintable(m.code));
            seen << QString::number(m.order);
            const KindFacts *kind = FindKindFacts(m.code);
            QVERIFY(kind && !kind->caption.isEmpty());
            QCOMPARE(m.caption, kind->caption);
            QCOMPARE(MovementKindCode(m.caption), m.code);
            if (m.increases() && !m.signedQuantity) lastIncrease = std::max(lastIncrease, m.order);
            else firstDecrease = std::min(firstDecrease, m.order);
        }
        QVERIFY(lastIncrease < firstDecrease);
        QCOMPARE(MovementKindCode(QString()), QString());
        QCOMPARE(MovementKindCode(QStringLiteral("合  计")), QString());
    }

    void kindInTheDemoAccountSet_data() { addKindRows(true); }
    void kindInTheDemoAccountSet()
    {
        KG_ENGINE(engine);
        QFETCH(QString, code);
        const DocumentKind &kind = *kindOf(code);
        Db &d = db(engine);

        // Both tables exist and are catalogued with their columns.
        for (const QString &table : {kind.headerTable(), kind.lineTable()}) {
            QVERIFY2(d.tableExists(table), qPrintable(table));
            QCOMPARE(d.scalar(QStringLiteral("select IsUse from GG_TB_ZB where TableName=?"), {table}).toString(),
                     QStringLiteral("T"));
            QVERIFY(d.scalar(QStringLiteral("select count(*) from GG_TB_MX where TableName=?"), {table}).toInt() > 0);
        }

        // Its rights tokens (code + 1..7) have a row in the rights editor.
        bool rights = false;
        for (const DocumentRightKind &r : DocumentRightKinds(d)) rights = rights || r.code == kind.code;
        QVERIFY2(rights, "no BillName in the catalogue's header table row");

        // Every hot-key action its window answers is in the kind's scope.
        if (kind.hotKeys) {
            for (int action : answeredHotKeys(kind)) {
                const QStringList scope = d.scalar(QStringLiteral("select RANGE from GG_KEY_HOT where XH=?"), {action})
                                              .toString()
                                              .split(QLatin1Char(','), Qt::SkipEmptyParts);
                QVERIFY2(scope.contains(kind.code), qPrintable(QStringLiteral("GG_KEY_HOT %1").arg(action)));
            }
        }

        // A printable kind has its print format, holding the shipped template.
        if (kind.printable) {
            QCOMPARE(d.scalar(QStringLiteral("select count(*) from GG_PZ where ShortName=? and FileData is not null"),
                              {kind.code})
                         .toInt(),
                     1);
        }

        // Its line table has the size columns exactly when the kind says so.
        QCOMPARE(d.columnNames(kind.lineTable()).contains(QStringLiteral("CMFB"), Qt::CaseInsensitive), kind.sizeColumns);
        QCOMPARE(SizeColumnNumber(kind.lineTable(), QStringLiteral("C2")), kind.sizeColumns ? 2 : -1);
    }
};

QTEST_MAIN(TestDocumentKinds)
#include "test_document_kinds.moc"
