// Draws the program's icon (src/app/icon): a warehouse with stacked boxes
// on a blue tile, at every size a window caption or task bar asks for.
// Run scripts/icon/make_icon.sh after changing the drawing here.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
// One box of the stack, with its lid line, in a 256 x 256 drawing.
void box(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xff, 0xc2, 0x4d));
    g.setColorAt(1, QColor(0xf0, 0x8c, 0x1a));
    p.setPen(QPen(QColor(0x8a, 0x4b, 0x08), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);
    p.drawLine(QPointF(r.left() + r.width() * 0.5, r.top()), QPointF(r.left() + r.width() * 0.5, r.top() + r.height() * 0.35));
}

void draw(QPainter &p)
{
    // The tile.
    QLinearGradient bg(0, 0, 0, 256);
    bg.setColorAt(0, QColor(0x2f, 0x80, 0xc8));
    bg.setColorAt(1, QColor(0x17, 0x4a, 0x86));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    // The warehouse: a roof and two walls, open in front.
    QPainterPath house;
    house.moveTo(40, 120);
    house.lineTo(128, 52);
    house.lineTo(216, 120);
    p.setPen(QPen(Qt::white, 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(house);
    p.drawLine(QPointF(62, 118), QPointF(62, 208));
    p.drawLine(QPointF(194, 118), QPointF(194, 208));
    p.drawLine(QPointF(48, 212), QPointF(208, 212));

    // The stock: two boxes below, one on top.
    box(p, QRectF(80, 160, 46, 44));
    box(p, QRectF(130, 160, 46, 44));
    box(p, QRectF(105, 114, 46, 44));
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 256.0, size / 256.0);
        draw(p);
        p.end();
        if (!img.save(outDir + QStringLiteral("/kuguan-%1.png").arg(size), "PNG")) return 1;
    }
    return 0;
}
