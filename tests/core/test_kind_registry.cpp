// The document kinds as a program that links the core and no window sees
// them (kuguan-prepare, the posting service, the report statements): every
// kind registered, found by its code in any letter case, in the opener's
// order, its tables catalogued, its size columns known to the account-set
// creation, and the movements the reports read built from them.
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/AccountSetCreator.h"
#include "core/kinds/KindRegistry.h"
#include "core/kinds/StockMovements.h"

#include <QtTest>

class TestKindRegistry : public QObject {
    Q_OBJECT
private slots:
    void everyKindIsKnownBelowTheWindows()
    {
        const QVector<const KindFacts *> kinds = RegisteredKindFacts();
        QVERIFY(!kinds.isEmpty());
        int lastRank = 0;
        for (const KindFacts *kind : kinds) {
            QVERIFY2(kind->openerRank > lastRank, qPrintable(kind->code + QStringLiteral(": out of the opener's order")));
            lastRank = kind->openerRank;
            QCOMPARE(FindKindFacts(kind->code.toLower()), kind);
            QVERIFY2(!kind->caption.isEmpty() && !kind->menuItem.isEmpty(), qPrintable(kind->code));
            QVERIFY2(kind->stockEffect.has_value(), qPrintable(kind->code));
            for (const QString &table : {kind->headerTable(), kind->lineTable()})
                QVERIFY2(AccountSetCatalog::Standard().table(table), qPrintable(table));
            QCOMPARE(SizeColumnNumber(kind->lineTable(), QStringLiteral("C2")), kind->sizeColumns ? 2 : -1);
        }
        QCOMPARE(FindKindFacts(QStringLiteral("NOKIND")), nullptr);
    }

    void movementsComeFromTheKinds()
    {
        const KindFacts *opening = FindKindFacts(OpeningStockCode());
        QVERIFY2(opening && opening->stockEffect && !opening->stockEffect->flagOnly(), qPrintable(OpeningStockCode()));
        const QVector<StockMovement> movements = StockMovements();
        QVERIFY(movements.size() > 1);
        for (const StockMovement &m : movements) {
            const KindFacts *kind = FindKindFacts(m.code);
            QVERIFY2(kind && kind->caption == m.caption, qPrintable(m.code));
            QCOMPARE(MovementKindCode(m.caption), m.code);
        }
    }
};

QTEST_MAIN(TestKindRegistry)
#include "test_kind_registry.moc"
