// The template designer under a real (offscreen) window system: open a
// template, move and resize objects with the mouse, edit properties, add
// and delete objects and bands, save, and print what was saved.
#include "core/report/Report.h"
#include "core/reportui/ReportDesigner.h"
#include "core/reportui/ReportDesignerItems.h"
#include "core/report/ReportOutput.h"
#include "core/reportui/ReportPreview.h"
#include "support/ReportTestTools.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

// 72 points per inch divided by 25.4 mm per inch; for example 40.5 mm is about 114.8 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Copies the sample RKD template into the temporary folder and gives the owner read and write
// rights, so the designer's saves can overwrite the copy. A failed copy is not checked here; it
// shows up later when openFile fails.
QString copySample(const QTemporaryDir &dir)
{
    const QString target = dir.filePath(QStringLiteral("RKD.kgr"));
    QFile::copy(QStringLiteral(KUGUAN_SOURCE_DIR "/data/templates/RKD.kgr"), target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// Drags with the left button on the canvas from one scene point (mm) by a
// distance in mm, as a user would.
void dragOnCanvas(QGraphicsView *view, const QPointF &fromScene, const QPointF &byMm)
{
    // Scrolls the start point into view, so that mapFromScene yields a point inside the viewport.
    view->ensureVisible(QRectF(fromScene, QSizeF(1, 1)));
    QWidget *vp = view->viewport();
    const QPoint from = view->mapFromScene(fromScene);
    // Scene units are millimetres, so adding byMm in scene coordinates moves by that many
    // millimetres.
    const QPoint to = view->mapFromScene(fromScene + byMm);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
    // Four moves with the left button held, each a quarter of the way, for example step 2 is
    // halfway, so drag handlers see a sequence of moves rather than a jump.
    for (int step = 1; step <= 4; ++step) {
        const QPointF at = from + (to - from) * (step / 4.0);
        QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
}

// The left edge (points) of the first PDF word containing the text.
double wordLeft(const QString &pdf, const QString &part)
{
    // Searches page 1 only. It returns -1 when no word matches, which then fails the caller's
    // tolerance check.
    for (const auto &w : PdfWords(pdf, 1))
        if (w.text.contains(part))
            return w.box.left();
    return -1;
}

// Loads the template, answers every field whose expression contains the quoted name "ID" with a
// bill number and every other field with the empty value, then exports to a PDF in dir. Export
// errors are not checked, so a failure shows up as a missing word.
QString renderToPdf(const QString &templateFile, const QTemporaryDir &dir, const QString &name)
{
    Report rep;
    QString error;
    if (!rep.load(templateFile, &error))
        qWarning("%s", qPrintable(error));
    rep.setValueCallback([](const QString &n) -> QVariant {
        return n.contains(QLatin1String("\"ID\"")) ? QVariant(QStringLiteral("RKD001")) : QVariant(kReportEmpty);
    });
    const QString pdf = dir.filePath(name);
    ExportReportPdf(rep.prepare(), pdf, &error);
    return pdf;
}

} // namespace

class TestReportDesigner : public QObject {
    Q_OBJECT
private slots:
    void moveObjectSaveAndPrint()
    {
        QTemporaryDir dir;
        const QString file = copySample(dir);
        TReportDesigner designer;
        QVERIFY(designer.openFile(file));
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        // In the sample template, BillNo sits at x 0 mm, y 12 mm, and is 120 by 6 mm.
        DesignObjectItem *item = designer.objectItem(QStringLiteral("BillNo"));
        QVERIFY(item);
        QCOMPARE(item->objectRect(), QRectF(0, 12, 120, 6));

        // Grabs the object 10 mm in and 3 mm down, then drags 30 mm right and 2 mm down; the
        // object must land exactly at 30, 14.
        dragOnCanvas(designer.canvas(), item->mapToScene(QPointF(10, 3)), QPointF(30, 2));
        QCOMPARE(item->objectRect(), QRectF(30, 14, 120, 6));
        QCOMPARE(designer.selectedObject() >= 0, true);
        // The property pane's x field follows the drag.
        QCOMPARE(designer.findChild<QDoubleSpinBox *>(QStringLiteral("spinX"))->value(), 30.0);
        QVERIFY(designer.isModified());
        QVERIFY(designer.windowTitle().endsWith(QStringLiteral(" *")));

        // Saving through the action clears the modified flag.
        designer.findChild<QAction *>(QStringLiteral("actSave"))->trigger();
        QVERIFY(!designer.isModified());
        ReportTemplate saved;
        QVERIFY(saved.load(file));
        QCOMPARE(saved.findObject(QStringLiteral("BillNo"))->rect, QRectF(30, 14, 120, 6));
        // Everything else stayed as it was.
        ReportTemplate original;
        QVERIFY(original.load(QStringLiteral(KUGUAN_SOURCE_DIR "/data/templates/RKD.kgr")));
        // The same move is applied to the untouched original; identical JSON shows that the save
        // changed nothing else.
        original.findObject(QStringLiteral("BillNo"))->rect = QRectF(30, 14, 120, 6);
        QCOMPARE(saved.toJson(), original.toJson());

        // The PDF check runs only where the PDF tools are available.
        KG_NEED_PDF_TOOLS();
        const QString pdf = renderToPdf(file, dir, QStringLiteral("moved.pdf"));
        // Left margin 10 mm, the object at 30 mm, text padding 0.5 mm.
        const double left = wordLeft(pdf, QStringLiteral("RKD001"));
        // 10 mm margin + 30 mm position + 0.5 mm padding = 40.5 mm, about 114.8 points, with 2
        // points of tolerance.
        QVERIFY2(qAbs(left - 40.5 * kPointsPerMm) < 2, qPrintable(QString::number(left)));
    }

    void resizeWithTheHandle()
    {
        QTemporaryDir dir;
        TReportDesigner designer;
        QVERIFY(designer.openFile(copySample(dir)));
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        DesignObjectItem *item = designer.objectItem(QStringLiteral("Warehouse"));
        QVERIFY(item);
        const QRectF before = item->objectRect();
        // The object is selected first, because the resize handle exists only on a selected
        // object.
        designer.selectObject(item->bandIndex(), item->objectIndex());
        QVERIFY(item->isSelected());
        // The handle sits in the bottom-right corner of the selected object.
        dragOnCanvas(designer.canvas(), item->mapToScene(QPointF(before.width() - 0.5, before.height() - 0.5)),
                     QPointF(10, 4));
        QCOMPARE(item->objectRect().topLeft(), before.topLeft());
        // Size grows by exactly the drag while the top-left corner stays put, and the template's
        // object matches the canvas item.
        QCOMPARE(item->objectRect().size(), before.size() + QSizeF(10, 4));
        QCOMPARE(designer.reportTemplate().bands[item->bandIndex()].objects[item->objectIndex()].rect,
                 item->objectRect());
    }

    // A band's height follows its dragged bottom edge; arrow keys nudge the
    // selected object by one grid step, with Shift they resize it.
    void bandEdgeAndArrowKeys()
    {
        QTemporaryDir dir;
        TReportDesigner designer;
        QVERIFY(designer.openFile(copySample(dir)));
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        // The third band in display order is the master band, 7 mm high in the sample.
        const int master = designer.reportTemplate().bandOrder().at(2);
        QCOMPARE(designer.reportTemplate().bands[master].height, 7.0);
        QGraphicsItem *bandItem = nullptr;
        // Finds the master band's graphics item among all scene items by comparing band indexes.
        for (auto *g : designer.canvas()->scene()->items())
            if (auto *b = dynamic_cast<DesignBandItem *>(g); b && b->bandIndex() == master)
                bandItem = b;
        QVERIFY(bandItem);
        // Just below the band's bottom edge, clear of its objects.
        dragOnCanvas(designer.canvas(), bandItem->mapToScene(QPointF(100, 7.5)), QPointF(0, 3));
        // Polls until the height reaches 10 mm, the original 7 mm plus the 3 mm drag.
        QTRY_COMPARE(designer.reportTemplate().bands[master].height, 10.0);
        QVERIFY(designer.isModified());

        DesignObjectItem *item = designer.objectItem(QStringLiteral("Remark"));
        QVERIFY(item);
        const QRectF before = item->objectRect();
        designer.selectObject(item->bandIndex(), item->objectIndex());
        // Both the canvas and the item take focus, so the key presses reach the selected object.
        designer.canvas()->setFocus();
        item->setFocus();
        QTest::keyClick(designer.canvas()->viewport(), Qt::Key_Right);
        QTest::keyClick(designer.canvas()->viewport(), Qt::Key_Down);
        QTest::keyClick(designer.canvas()->viewport(), Qt::Key_Left, Qt::ShiftModifier);
        // Right and Down each move the object by 0.5 mm, one grid step. Shift+Left shrinks the
        // width by 0.5 mm and leaves the position unchanged.
        const QRectF expected(before.x() + 0.5, before.y() + 0.5, before.width() - 0.5, before.height());
        QCOMPARE(item->objectRect(), expected);
        QCOMPARE(const_cast<ReportTemplate &>(designer.reportTemplate()).findObject(QStringLiteral("Remark"))->rect,
                 expected);
    }

    void editPropertiesAndAddObjects()
    {
        QTemporaryDir dir;
        const QString file = copySample(dir);
        TReportDesigner designer;
        QVERIFY(designer.openFile(file));
        designer.show();
        DesignObjectItem *title = designer.objectItem(QStringLiteral("Title"));
        designer.selectObject(title->bandIndex(), title->objectIndex());
        const QImage before = designer.previewImage();
        designer.findChild<QPlainTextEdit *>(QStringLiteral("editText"))->setPlainText(QStringLiteral("入库[TITLE]"));
        designer.findChild<QCheckBox *>(QStringLiteral("checkItalic"))->setChecked(true);
        // Index 2 is right alignment, as the check on the saved template shows.
        designer.findChild<QComboBox *>(QStringLiteral("comboHAlign"))->setCurrentIndex(2);
        designer.findChild<QCheckBox *>(QStringLiteral("checkFrameBottom"))->setChecked(true);
        designer.findChild<QDoubleSpinBox *>(QStringLiteral("spinFontSize"))->setValue(20);
        // The live preview follows the edits.
        QVERIFY(designer.previewImage() != before);

        // A QR barcode in the master band.
        const int master = designer.reportTemplate().bandOrder().at(2);
        QCOMPARE(designer.reportTemplate().bands[master].kind, ReportBandKind::MasterData);
        // Selecting the band makes the added barcode go into the master band.
        designer.selectBand(master);
        designer.findChild<QAction *>(QStringLiteral("actAddBarcode"))->trigger();
        // The combo's index equals the barcode kind's enum value.
        designer.findChild<QComboBox *>(QStringLiteral("comboBarcode"))->setCurrentIndex(int(ReportBarcodeKind::QR));
        designer.findChild<QPlainTextEdit *>(QStringLiteral("editText"))->setPlainText(QStringLiteral("[SPBM]"));
        QVERIFY(designer.save());

        ReportTemplate saved;
        QVERIFY(saved.load(file));
        const ReportObject *t = saved.findObject(QStringLiteral("Title"));
        QCOMPARE(t->text, QStringLiteral("入库[TITLE]"));
        // Italic is set here; bold must already be set on the title in the sample.
        QVERIFY(t->italic && t->bold);
        QCOMPARE(t->hAlign, ReportHAlign::Right);
        QCOMPARE(t->frame, int(FrameBottom));
        QCOMPARE(t->fontSize, 20.0);
        // The new barcode is named Barcode1 and is appended as the band's last object.
        const ReportObject *bar = saved.findObject(QStringLiteral("Barcode1"));
        QVERIFY(bar);
        QCOMPARE(bar->barcode, ReportBarcodeKind::QR);
        QCOMPARE(bar->text, QStringLiteral("[SPBM]"));
        QCOMPARE(saved.band(ReportBandKind::MasterData)->objects.last().name, QStringLiteral("Barcode1"));

        // The full preview shows the sample data, lines included.
        QStringList previewText;
        // The hook receives the preview instead of showing it and records page 0's text. It is
        // cleared right afterwards.
        SetReportPreviewHook([&](TReportPreview &preview) { previewText << preview.document().pageText(0); });
        designer.findChild<QAction *>(QStringLiteral("actPreview"))->trigger();
        SetReportPreviewHook({});
        QCOMPARE(previewText.size(), 1);
        QVERIFY2(previewText[0].contains(QStringLiteral("SPMC3")), qPrintable(previewText[0]));
        // With sample data, the bracketed field in the edited title prints as the bare name TITLE.
        QVERIFY(previewText[0].contains(QStringLiteral("入库TITLE")));

        // Deleting it again.
        designer.selectObject(master, int(designer.reportTemplate().bands[master].objects.size()) - 1);
        designer.findChild<QAction *>(QStringLiteral("actDelete"))->trigger();
        QVERIFY(!const_cast<ReportTemplate &>(designer.reportTemplate()).findObject(QStringLiteral("Barcode1")));
    }

    void bandsAndPage()
    {
        QTemporaryDir dir;
        const QString file = copySample(dir);
        TReportDesigner designer;
        QVERIFY(designer.openFile(file));
        MsgRecorder msgs;
        // A second page header is refused.
        designer.addBand(ReportBandKind::PageHeader);
        QVERIFY(msgs.sawText(QStringLiteral("[页眉]区域已经存在！")));
        designer.addBand(ReportBandKind::ReportTitle);
        QVERIFY(designer.reportTemplate().band(ReportBandKind::ReportTitle));
        // Removing a band with objects asks first; No keeps it.
        const int footer = designer.reportTemplate().bandOrder().last();
        designer.selectBand(footer);
        msgs.answer(MB_No);
        designer.deleteSelectedBand();
        QVERIFY(designer.reportTemplate().band(ReportBandKind::PageFooter));
        msgs.answer(MB_Yes);
        designer.deleteSelectedBand();
        QVERIFY(!designer.reportTemplate().band(ReportBandKind::PageFooter));
        designer.findChild<QCheckBox *>(QStringLiteral("checkLandscape"))->setChecked(true);
        designer.findChild<QComboBox *>(QStringLiteral("comboPaper"))->setCurrentText(QStringLiteral("A3"));
        QVERIFY(designer.save());
        ReportTemplate saved;
        QVERIFY(saved.load(file));
        // A3 in landscape is 420 by 297 mm.
        QCOMPARE(saved.pageSize(), QSizeF(420, 297));
        QVERIFY(!saved.band(ReportBandKind::PageFooter));
    }

    // Editing other properties keeps a font family the font list lacks.
    void unlistedFontFamiliesStay()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("song.kgr"));
        ReportTemplate t;
        t.fontFamily = QStringLiteral("宋体");
        ReportObject o;
        o.name = QStringLiteral("T");
        o.rect = {0, 0, 40, 6};
        o.text = QStringLiteral("x");
        o.fontFamily = QStringLiteral("黑体");
        t.bands << ReportBand {ReportBandKind::MasterData, 8, 1, {o}};
        QVERIFY(t.save(file));
        TReportDesigner designer;
        QVERIFY(designer.openFile(file));
        // The only object, in the only band.
        designer.selectObject(0, 0);
        designer.findChild<QCheckBox *>(QStringLiteral("checkBold"))->setChecked(true);
        // Only bold and the left margin change; both font families must survive the save
        // untouched.
        designer.findChild<QDoubleSpinBox *>(QStringLiteral("spinMarginL"))->setValue(15);
        QVERIFY(designer.save());
        ReportTemplate saved;
        QVERIFY(saved.load(file));
        QCOMPARE(saved.fontFamily, QStringLiteral("宋体"));
        QCOMPARE(saved.bands[0].objects[0].fontFamily, QStringLiteral("黑体"));
        QVERIFY(saved.bands[0].objects[0].bold);
        QCOMPARE(saved.margins.left(), 15.0);
    }

    void closingAsksAboutUnsavedChanges()
    {
        QTemporaryDir dir;
        const QString file = copySample(dir);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        f.close();
        TReportDesigner designer;
        QVERIFY(designer.openFile(file));
        designer.show();
        // Adding an object marks the template modified, so closing asks.
        designer.addObject(ReportObjectKind::Frame);
        MsgRecorder msgs;
        // Answering Cancel to the save question keeps the window open, so close returns false.
        msgs.answer(MB_Cancel);
        QVERIFY(!designer.close());
        QVERIFY(designer.isVisible());
        QCOMPARE(msgs.lastText(), QStringLiteral("打印格式已修改，现在保存吗？"));
        // Answering No closes without saving.
        msgs.answer(MB_No);
        QVERIFY(designer.close());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), original); // not saved
    }

    void unreadableTemplateIsReported()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.kgr"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a template");
        f.close();
        MsgRecorder msgs;
        TReportDesigner designer;
        // A file that is not a template makes openFile return false and shows a message.
        QVERIFY(!designer.openFile(file));
        QVERIFY(msgs.sawText(QStringLiteral("打开打印格式失败！")));
        // A new template for a file that does not exist yet.
        const QString fresh = dir.filePath(QStringLiteral("new.kgr"));
        // For a path with no file yet, a designer opens on a new template that has a master band,
        // and saving creates the file.
        TReportDesigner *opened = OpenReportDesigner(fresh);
        QVERIFY(opened);
        QVERIFY(opened->reportTemplate().band(ReportBandKind::MasterData));
        QVERIFY(opened->save());
        QVERIFY(QFile::exists(fresh));
        opened->close();
    }
};

QTEST_MAIN(TestReportDesigner)
#include "test_report_designer.moc"
