// Asset cards and labels on both engines: the ticks listed and saved (only
// the tick column is written, also while another workstation edits the
// asset on the server engine), 全选 and a new list, and the cards printed
// through the shipped template with each asset's photo and a barcode that
// reads back as the asset's number.
#include "app/FormMain.h"
#include "assets/AssetCards.h"
#include "assets/TFormGDZC_KPPrint.h"
#include "core/grid/GridView.h"
#include "core/report/ReportOutput.h"
#include "core/reportui/ReportPreview.h"
#include "core/ui/CodeTreeWidget.h"
#include "support/AssetFixture.h"
#include "support/PickerFixture.h"
#include "support/ReportTestTools.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>

namespace {
const QString kA = QStringLiteral("01010001");
const QString kB = QStringLiteral("01010002");

QByteArray jpeg(const QColor &colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void tick(AssetCards &cards, const QString &number, bool on)
{
    GridModel &m = cards.model();
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.value(r, QStringLiteral("BM")).toString() == number)
            m.setData(m.index(r, m.columnIndex(QStringLiteral("XZ"))), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

QTreeWidgetItem *node(QTreeWidget *tree, const QString &code)
{
    QList<QTreeWidgetItem *> open{tree->topLevelItem(0)};
    while (!open.isEmpty()) {
        QTreeWidgetItem *item = open.takeFirst();
        if (TreeItemCode(item) == code) return item;
        for (int i = 0; i < item->childCount(); ++i) open << item->child(i);
    }
    return nullptr;
}

// The page rendered in colour, `dpi` dots per inch.
QImage renderPage(const QString &pdf, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}
} // namespace

class TestAssetCards : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetReportPreviewHook({}); }

    void ticksListedAndSaved_data() { AddEngineColumn(); }
    void ticksListedAndSaved()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        AssetCards cards(f.db());
        cards.load(QStringLiteral("01"), QStringLiteral("%"));
        QCOMPARE(cards.model().rowCount(), 3);
        cards.load(QStringLiteral("01"), QStringLiteral("0402")); // exactly that department
        QCOMPARE(cards.model().rowCount(), 1);
        cards.load(QStringLiteral("%"), QStringLiteral("%"));
        QCOMPARE(cards.model().rowCount(), 5);
        QCOMPARE(cards.model().value(0, QStringLiteral("SYBMMC")).toString(), QStringLiteral("机加车间"));

        cards.load(QStringLiteral("01"), QStringLiteral("%"));
        tick(cards, kA, true);
        // Another workstation renames the asset and edits the value after
        // the list was read; the save writes the tick and nothing else.
        Db other(QStringLiteral("other"));
        f.openSecond(other);
        other.exec(QStringLiteral("update GDZC_ZB set MC=?,YZ=? where BM=?"), {QStringLiteral("数控车床(改)"), 1, kA});
        QCOMPARE(cards.save(), QString());
        QCOMPARE(f.text(QStringLiteral("select XZ from GDZC_ZB where BM=?"), {kA}), QStringLiteral("T"));
        QCOMPARE(f.text(QStringLiteral("select MC from GDZC_ZB where BM=?"), {kA}), QStringLiteral("数控车床(改)"));
        QCOMPARE(f.db().firstRow(QStringLiteral("select YZ from GDZC_ZB where BM=?"), {kA})->decimal(QStringLiteral("YZ"), 2),
                 Decimal(1));
        QVERIFY(!cards.model().hasPendingChanges());

        // 全选 then clearing: the cleared ticks are stored cleared.
        cards.tickAll(true);
        QCOMPARE(cards.save(), QString());
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_ZB where XZ='T'")), 3);
        cards.tickAll(false);
        QCOMPARE(cards.save(), QString());
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_ZB where XZ='T'")), 0);
    }

    // On the server engine the tick is saved while another workstation
    // holds an edit of the same asset: the save waits for it and keeps it.
    void tickSavedBesideConcurrentEditOnPostgres()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        AssetFixture f(DbEngine::PostgreSQL);
        const QString database = f.db().handle().databaseName();
        QSemaphore listed, go;
        QString error;
        int pid = 0;
        QThread *workstation = QThread::create([&] {
            Db db(QStringLiteral("cards"));
            db.openPostgres(TestPgParams(database));
            pid = db.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
            AssetCards cards(db);
            cards.load(QStringLiteral("0101"), QStringLiteral("%"));
            tick(cards, kA, true);
            listed.release();
            go.acquire();
            error = cards.save();
        });
        workstation->start();
        listed.acquire();
        Db editor(QStringLiteral("editor"));
        editor.openPostgres(TestPgParams(database));
        editor.beginWrite();
        editor.exec(QStringLiteral("update GDZC_ZB set SYR=?,BZ=? where BM=?"), {QStringLiteral("钱七"), QStringLiteral("已调拨"), kA});
        go.release();
        Db probe(QStringLiteral("probe"));
        probe.openPostgres(TestPgParams(database));
        bool waited = false;
        for (int i = 0; i < 600 && !waited; ++i) {
            waited = probe.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid=? and wait_event_type='Lock'"),
                                  {pid})
                         .toInt()
                     == 1;
            if (!waited) QThread::msleep(50);
        }
        editor.commit();
        workstation->wait();
        delete workstation;
        QVERIFY(waited);
        QCOMPARE(error, QString());
        const auto row = f.db().firstRow(QStringLiteral("select XZ,SYR,BZ,MC from GDZC_ZB where BM=?"), {kA});
        QCOMPARE(row->text(QStringLiteral("XZ")), QStringLiteral("T"));
        QCOMPARE(row->text(QStringLiteral("SYR")), QStringLiteral("钱七"));
        QCOMPARE(row->text(QStringLiteral("BZ")), QStringLiteral("已调拨"));
        QCOMPARE(row->text(QStringLiteral("MC")), QStringLiteral("数控车床"));
    }

    // The window from the menu: the tree, 全选 and a new list, the print of
    // the ticked cards with photo and barcode, an empty print.
    void cardsPrintedFromTheMenu_data() { AddEngineColumn(); }
    void cardsPrintedFromTheMenu()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        f.db().exec(QStringLiteral("update GDZC_ZB set PHOTO=? where BM=?"), {jpeg(Qt::darkRed), kA});
        TFormMain main;
        main.show();
        main.MenuItemClick(QStringLiteral("ZC_KP"));
        TFormGDZC_KPPrint *w = FormGDZC_KPPrint;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("固定资产卡片(标签)打印"));
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("tv_lb"));
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("固定资产类别"));
        QCOMPARE(ShownRows(w->grid()), 5);

        // 全选 on a category, then another category: its list starts cleared
        // and is saved so.
        f.db().exec(QStringLiteral("update GDZC_ZB set XZ='T' where BM=?"), {QStringLiteral("02000001")});
        tree->setCurrentItem(node(tree, QStringLiteral("01")));
        QCOMPARE(w->assetCategory(), QStringLiteral("01"));
        QCOMPARE(ShownRows(w->grid()), 3);
        auto *all = w->findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
        all->setChecked(true);
        tree->setCurrentItem(node(tree, QStringLiteral("02")));
        QVERIFY(!all->isChecked());
        QCOMPARE(w->cards().model().value(0, QStringLiteral("XZ")).toString(), QStringLiteral("F"));
        QVERIFY(w->tbSaveClick());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.text(QStringLiteral("select XZ from GDZC_ZB where BM='02000001'")), QStringLiteral("F"));

        // Two cards of category 0101, one with a photo; printed silently saved.
        QTreeWidgetItem *machines = node(tree, QStringLiteral("01"));
        tree->setCurrentItem(machines);
        emit tree->itemClicked(machines, 0); // a click opens the branch
        QVERIFY(machines->isExpanded());
        QTreeWidgetItem *leaf = node(tree, QStringLiteral("0101"));
        QVERIFY(leaf);
        tree->setCurrentItem(leaf);
        QCOMPARE(ShownRows(w->grid()), 2);
        all->setChecked(true);
        ReportDocument printed;
        SetReportPreviewHook([&](TReportPreview &p) { printed = p.document(); });
        f.msgs.clear();
        w->findChild<QToolButton *>(QStringLiteral("tbPrint"))->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("打印完成！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_ZB where XZ='T'")), 2);
        QCOMPARE(printed.pageCount(), 1);
        const QString text = printed.pageText(0);
        QVERIFY2(text.contains(QStringLiteral("数控车床")) && text.contains(QStringLiteral("立式加工中心")), qPrintable(text));
        // The code variables print the names.
        QVERIFY2(text.contains(QStringLiteral("金属切削机床")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("机加车间")));
        QVERIFY(text.contains(QStringLiteral("2022-03-15")));
        QVERIFY(!text.contains(QStringLiteral("2022-03-15 00:00:00")));
        QList<const ReportItem *> photos;
        for (const ReportItem &item : printed.pages.at(0).items)
            if (item.kind() == ReportObjectKind::Picture && item.name() == QLatin1String("photo")) photos << &item;
        QCOMPARE(photos.size(), 2);
        QVERIFY(!photos.at(0)->image.isNull()); // 01010001 has its photo
        QVERIFY(photos.at(1)->image.isNull());  // 01010002 has none: cleared

        // The PDF of the print: the photo's colour inside its box, and the
        // barcodes read back as the asset numbers.
        KG_NEED_BARCODE_READER();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
        QString error;
        QVERIFY2(ExportReportPdf(printed, pdf, &error), qPrintable(error));
        const QImage page = renderPage(pdf, 100);
        QVERIFY(!page.isNull());
        const QPointF centre = photos.at(0)->rect.center() * (100 / 25.4);
        const QColor seen = page.pixelColor(centre.toPoint());
        QVERIFY2(seen.red() > 90 && seen.green() < 60 && seen.blue() < 60, qPrintable(seen.name()));
        const QStringList codes = PdfBarcodes(pdf, 1);
        QVERIFY2(codes.contains(QStringLiteral("CODE-128:") + kA), qPrintable(codes.join(u',')));
        QVERIFY2(codes.contains(QStringLiteral("CODE-128:") + kB), qPrintable(codes.join(u',')));

        // Nothing ticked: an empty report, and still the message.
        all->setChecked(false);
        f.msgs.clear();
        w->findChild<QToolButton *>(QStringLiteral("tbPrint"))->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("打印完成！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_ZB where XZ='T'")), 0);
    }
};

QTEST_MAIN(TestAssetCards)
#include "test_asset_cards.moc"
