// Every registered document kind is complete: its window's description,
// built on the facts the core registered for it, its audit effect, its
// opener entry and window, its menu window and main-menu row, the catalogue
// columns its description uses, its columns in the period statements, its
// print template, and the rows of the demo account set it relies on
// (catalogue, rights, hot-key scope, print format, size columns). A kind
// added without one of them fails here, naming the kind and the piece.
#include "app/MainMenuTable.h"
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/AccountSetCreator.h"
#include "core/db/SqlIdentifier.h"
#include "core/kinds/KindRegistry.h"
#include "core/kinds/StockMovements.h"
#include "core/ui/HotKeyDefinitions.h"
#include "core/ui/MenuWindows.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "maintenance/RightsStore.h"
#include "reports/stock/PeriodStatementRows.h"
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

QString missing(const KindFacts &kind, const QString &piece) { return kind.code + QStringLiteral(": ") + piece; }

// A column the kind's description names, and the width it writes (0: the
// window reads it from the catalogue).
struct UsedColumn {
    QString table, column;
    int width = 0;
};

QVector<UsedColumn> usedColumns(const DocumentKind &kind)
{
    const QString head = kind.headerTable(), lines = kind.lineTable();
    QVector<UsedColumn> used;
    const auto add = [&used](const QString &table, const QString &column, int width = 0) {
        if (!column.isEmpty()) used.append({table, column, width});
    };
    for (const HeaderField &f : kind.headerFields) {
        add(head, f.field, f.editor == HeaderField::Editor::Text ? f.maxLength : 0);
        add(head, f.nameField);
    }
    for (const SearchColumn &c : kind.searchColumns) add(head, c.field);
    add(head, kind.warehouseRightColumn);
    if (kind.stockEffect)
        for (const StockLeg &leg : kind.stockEffect->legs) add(head, leg.warehouseColumn);
    add(head, kind.referenceLinkField);
    for (const DocumentKind::LockedReference &r : kind.lockedReferences) add(head, r.field);
    for (const GridColumn &c : kind.lineColumns)
        if (!c.calculated && !c.transient) add(lines, c.field, c.type == FieldType::Text ? c.size : 0);
    add(lines, kind.selectionField);
    add(lines, kind.receivedColumn);
    add(lines, kind.outstandingColumn);
    return used;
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
            for (const KindFacts *kind : RegisteredKindFacts())
                QTest::addRow("%s/%s", engine ? "postgres" : "sqlite", qPrintable(kind->code)) << engine << kind->code;
    }

    QTemporaryDir m_dir;
    std::map<int, std::unique_ptr<Db>> m_dbs;

private slots:
    // One kind per code, one place per kind in the opener; every kind the
    // core registered has one window description, built on those facts
    // unchanged, and every window description has its kind's facts.
    void kindsAreRegisteredOnce()
    {
        const QVector<const KindFacts *> kinds = RegisteredKindFacts();
        QVERIFY(kinds.size() >= 11);
        QSet<QString> codes;
        QSet<int> ranks;
        for (const KindFacts *kind : kinds) {
            QVERIFY2(!codes.contains(kind->code), qPrintable(kind->code));
            codes << kind->code;
            QVERIFY2(kind->openerRank > 0 && !ranks.contains(kind->openerRank), qPrintable(kind->code));
            ranks << kind->openerRank;
            QCOMPARE(FindKindFacts(kind->code), kind);
            const DocumentKind *window = kindOf(kind->code);
            QVERIFY2(window, qPrintable(missing(*kind, QStringLiteral("no window description (RegisterDocumentKind)"))));
            QVERIFY2(static_cast<const KindFacts &>(*window) == *kind,
                     qPrintable(missing(*kind, QStringLiteral("the window's description changes the kind's facts"))));
        }
        QCOMPARE(RegisteredDocumentKinds().size(), kinds.size());
    }

    void kindIsComplete_data() { addKindRows(false); }
    void kindIsComplete()
    {
        QFETCH(QString, code);
        QVERIFY2(kindOf(code), qPrintable(code + QStringLiteral(": no window description (RegisterDocumentKind)")));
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

        // Its item is a row of the main menu that opens its window.
        if (kind.mainMenuRow) {
            const MainMenuItem *row = nullptr;
            for (const MainMenuItem &item : MainMenuItems())
                if (kind.menuItem == QLatin1String(item.name)) row = &item;
            QVERIFY2(row, qPrintable(missing(kind, QStringLiteral("no main-menu row %1 (MainMenuItems)").arg(kind.menuItem))));
            QVERIFY2(kind.windowName == QLatin1String(row->window),
                     qPrintable(missing(kind, QStringLiteral("main-menu row %1 opens %2").arg(kind.menuItem, row->window))));
        }

        // Every column its description and window use is in the catalogue,
        // as wide as any width the kind writes itself.
        const AccountSetCatalog &catalogue = AccountSetCatalog::Standard();
        for (const UsedColumn &u : usedColumns(kind)) {
            const CatalogColumn *c = catalogue.column(u.table, u.column);
            QVERIFY2(c, qPrintable(missing(kind, QStringLiteral("no catalogue column %1.%2 (TB_MX)").arg(u.table, u.column))));
            if (u.width > 0)
                QVERIFY2(u.width == c->kd, qPrintable(missing(kind, QStringLiteral("%1.%2 is %3 wide in the window, %4 in the catalogue")
                                                                      .arg(u.table, u.column)
                                                                      .arg(u.width)
                                                                      .arg(c->kd))));
        }

        // Every movement of its audit has its column in 物品增减变动情况表, on
        // each side it can fall (the opening stock is where the statement starts).
        if (kind.code != OpeningStockCode()) {
            QStringList shown;
            for (const StatementColumn &c : ChangeColumns()) shown << c.field;
            for (const StockLeg &leg : kind.stockEffect->legs) {
                QList<bool> sides{leg.sign > 0};
                if (kind.stockEffect->signedQuantity) sides = {true, false};
                for (bool increase : sides) {
                    bool found = false;
                    for (const StatementColumn &c : leg.statementColumns)
                        found = found || (c.increase == increase && shown.contains(c.field));
                    QVERIFY2(found, qPrintable(missing(kind, QStringLiteral("no movement in the period statements: the %1 at %2 "
                                                                            "has no column of 物品增减变动情况表 (StockLeg::statementColumns)")
                                                                 .arg(increase ? QStringLiteral("increase") : QStringLiteral("decrease"),
                                                                      leg.warehouseColumn))));
                }
            }
        }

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
        for (const KindFacts *kind : RegisteredKindFacts())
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
        QVERIFY2(kindOf(code), qPrintable(code + QStringLiteral(": no window description (RegisterDocumentKind)")));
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

        // The hot-key editor offers the kind's scope, printable or not, and
        // every hot-key action its window answers is in that scope.
        bool offered = false;
        for (const HotKeyScope &s : HotKeyScopes(d)) offered = offered || s.shortName == kind.code;
        QVERIFY2(offered, qPrintable(missing(kind, QStringLiteral("no hot-key scope in the hot-key editor"))));
        if (kind.hotKeys) {
            for (int action : answeredHotKeys(kind)) {
                const QStringList scope = d.scalar(QStringLiteral("select RANGE from GG_KEY_HOT where XH=?"), {action})
                                              .toString()
                                              .split(QLatin1Char(','), Qt::SkipEmptyParts);
                QVERIFY2(scope.contains(kind.code),
                         qPrintable(missing(kind, QStringLiteral("no hot-key scope for action %1 (GG_KEY_HOT.RANGE)").arg(action))));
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
