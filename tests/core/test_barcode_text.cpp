// The human-readable text of the label barcodes: EAN-13's first digit left
// of the start guard and its two groups of six between the guard bars,
// clear of every bar; the caption of a Code 128 as large as EAN's digits
// on a label of the same size, below its bars.
#include "core/report/ReportBarcode.h"

#include <QtTest>

namespace {
// The bars that a text box overlaps.
int barsHit(const BarcodeLayout &layout, const QRectF &box)
{
    int hit = 0;
    for (const QRectF &bar : layout.bars)
        if (bar.intersects(box)) ++hit;
    return hit;
}
} // namespace

class TestBarcodeText : public QObject {
    Q_OBJECT
private slots:
    void textKeepsClearOfTheBars_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("lines");
        const QRectF label(0, 0, 320, 120), narrow(0, 0, 180, 120), flat(0, 0, 400, 60);
        for (const auto &[name, rect] : {std::pair{"label", label}, std::pair{"narrow", narrow}, std::pair{"flat", flat}}) {
            QTest::addRow("EAN-13 %s", name) << int(ReportBarcodeKind::Ean13) << QStringLiteral("6901234500011") << rect << 3;
            QTest::addRow("Code 128 %s", name) << int(ReportBarcodeKind::Code128) << QStringLiteral("SP0001-8") << rect << 1;
        }
    }
    void textKeepsClearOfTheBars()
    {
        QFETCH(int, kind);
        QFETCH(QString, data);
        QFETCH(QRectF, rect);
        QFETCH(int, lines);
        BarcodeLayout layout;
        QVERIFY(LayoutReportBarcode(rect, ReportBarcodeKind(kind), data, true, layout));
        QCOMPARE(layout.texts.size(), lines);
        QString shown;
        for (const BarcodeText &t : layout.texts) {
            shown += t.text;
            QVERIFY2(barsHit(layout, t.box) == 0, qPrintable(t.text));
            QVERIFY(rect.contains(t.box));
            QCOMPARE(t.font.pixelSize(), layout.texts.first().font.pixelSize());
        }
        QCOMPARE(shown, data);
    }

    // On one label size the two symbologies' text is equally large.
    void captionsAlike()
    {
        const QRectF rect(0, 0, 320, 120);
        BarcodeLayout ean, code;
        QVERIFY(LayoutReportBarcode(rect, ReportBarcodeKind::Ean13, QStringLiteral("6901234500011"), true, ean));
        QVERIFY(LayoutReportBarcode(rect, ReportBarcodeKind::Code128, QStringLiteral("6901234500011"), true, code));
        const int eanSize = ean.texts.first().font.pixelSize(), codeSize = code.texts.first().font.pixelSize();
        QVERIFY2(codeSize * 10 >= eanSize * 9, qPrintable(QStringLiteral("%1 against %2").arg(codeSize).arg(eanSize)));
        // Without text: bars only.
        QVERIFY(LayoutReportBarcode(rect, ReportBarcodeKind::Code128, QStringLiteral("A1"), false, code));
        QVERIFY(code.texts.isEmpty());
        QVERIFY(!code.bars.isEmpty());
    }
};

QTEST_MAIN(TestBarcodeText)
#include "test_barcode_text.moc"
