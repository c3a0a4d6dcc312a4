/*
 * Draws the login banner: a diagonal gradient whose colour pair depends on whether softType is 2,
 * with the title in bold white text at one third of the height, left-aligned with a 20-pixel
 * margin on each side.
 */
#include "app/LoginPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

QPixmap LoginPicture(int softType, const QString &title, const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), size.height());
    // Any softType other than 2, including 1, gets the second pair.
    if (softType == 2) {
        g.setColorAt(0, QColor(0x2e, 0x6b, 0x3a));
        g.setColorAt(1, QColor(0x7c, 0xb3, 0x6f));
    } else {
        g.setColorAt(0, QColor(0x1f, 0x5f, 0x99));
        g.setColorAt(1, QColor(0x5a, 0xa0, 0xd8));
    }
    p.fillRect(pm.rect(), g);
    QFont f = p.font();
    // For example, a height of 60 gives 20-pixel text.
    f.setPixelSize(size.height() / 3);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect().adjusted(20, 0, -20, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    return pm;
}
