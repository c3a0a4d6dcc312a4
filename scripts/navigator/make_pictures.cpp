// Draws the pictures of the navigation page (src/app/navigator/images).
// Run scripts/navigator/make_pictures.sh after changing a picture here.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
QString outDir;

void save(const QString &name, int w, int h, const std::function<void(QPainter &)> &draw)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    img.save(outDir + '/' + name, "PNG");
}

// A rounded tile in the group's colour; the glyph is drawn on top in white.
void tile(QPainter &p, const QColor &c)
{
    QLinearGradient g(0, 0, 0, 48);
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c.darker(115));
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, 45, 45), 9, 9);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void documentGlyph(QPainter &p)
{
    QPainterPath page;
    page.moveTo(14, 10);
    page.lineTo(28, 10);
    page.lineTo(35, 17);
    page.lineTo(35, 38);
    page.lineTo(14, 38);
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(19, 22, 30, 22);
    p.drawLine(19, 28, 30, 28);
    p.drawLine(19, 33, 26, 33);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(outDir);

    // Purchase: a document with an arrow coming in.
    save("purchase.png", 48, 48, [](QPainter &p) {
        tile(p, QColor(0x2f, 0x7d, 0xc4));
        documentGlyph(p);
    });
    // Issue: a box with an arrow going out.
    save("issue.png", 48, 48, [](QPainter &p) {
        tile(p, QColor(0x2e, 0x9e, 0x5b));
        p.drawRect(11, 20, 18, 17);
        p.drawLine(11, 20, 20, 13);
        p.drawLine(20, 13, 29, 20);
        p.drawLine(28, 28, 39, 28);
        p.drawLine(34, 23, 39, 28);
        p.drawLine(34, 33, 39, 28);
    });
    // Stock: three stacked boxes.
    save("stock.png", 48, 48, [](QPainter &p) {
        tile(p, QColor(0xd9, 0x8a, 0x1c));
        p.drawRect(10, 25, 13, 12);
        p.drawRect(25, 25, 13, 12);
        p.drawRect(17, 11, 13, 12);
    });
    // Reports: a bar chart.
    save("report.png", 48, 48, [](QPainter &p) {
        tile(p, QColor(0x8e, 0x4c, 0xc4));
        p.drawLine(10, 38, 38, 38);
        p.drawLine(15, 38, 15, 27);
        p.drawLine(22, 38, 22, 18);
        p.drawLine(29, 38, 29, 23);
        p.drawLine(36, 38, 36, 12);
    });
    // Master data: a person.
    save("master.png", 48, 48, [](QPainter &p) {
        tile(p, QColor(0x1d, 0x9a, 0xa6));
        p.drawEllipse(QPointF(24, 17), 6, 6);
        QPainterPath body;
        body.moveTo(12, 38);
        body.cubicTo(12, 26, 36, 26, 36, 38);
        p.drawPath(body);
    });
    // Queries: a magnifier.
    save("query.png", 48, 48, [](QPainter &p) {
        tile(p, QColor(0xc4, 0x4c, 0x4c));
        p.drawEllipse(QPointF(21, 21), 9, 9);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(28, 28, 37, 37);
    });
    // System: a gear.
    save("system.png", 48, 48, [](QPainter &p) {
        tile(p, QColor(0x5a, 0x6b, 0x7d));
        p.save();
        p.translate(24, 24);
        for (int i = 0; i < 8; ++i) {
            p.drawLine(0, -11, 0, -15);
            p.rotate(45);
        }
        p.restore();
        p.drawEllipse(QPointF(24, 24), 10, 10);
        p.drawEllipse(QPointF(24, 24), 3.5, 3.5);
    });
    // The flow arrow between steps.
    save("arrow.png", 36, 20, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x9a, 0xa8, 0xb8));
        QPainterPath a;
        a.moveTo(2, 7);
        a.lineTo(22, 7);
        a.lineTo(22, 2);
        a.lineTo(34, 10);
        a.lineTo(22, 18);
        a.lineTo(22, 13);
        a.lineTo(2, 13);
        a.closeSubpath();
        p.drawPath(a);
    });
    // The page's banner: a soft band with a row of stock boxes.
    save("banner.png", 760, 64, [](QPainter &p) {
        QLinearGradient g(0, 0, 760, 0);
        g.setColorAt(0, QColor(0x1f, 0x5f, 0x9e));
        g.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, 0, 760, 64), 8, 8);
        p.setBrush(QColor(255, 255, 255, 60));
        for (int i = 0; i < 6; ++i) p.drawRoundedRect(QRectF(520 + i * 38, 18 + (i % 2) * 8, 30, 30), 4, 4);
    });
    return 0;
}
