/*
 * Keeps the image, the placeholder and the scale mode; each setter asks for a repaint, so the next
 * paint uses the new state.
 */
#include "masterdata/PictureView.h"

#include <QPainter>

PictureView::PictureView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void PictureView::setPlaceholder(const QString &text)
{
    m_placeholder = text;
    update();
}

void PictureView::setScaled(bool scaled)
{
    m_scaled = scaled;
    update();
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.isNull()) {
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
        return;
    }
    // For example, a 400×200 image in a 100×100 view scales to 100×50 and is drawn at (0,25).
    // Unscaled, it keeps 400×200 and starts at (-150,-50), cut off on every side.
    const QSize size = m_scaled ? m_image.size().scaled(this->size(), Qt::KeepAspectRatio) : m_image.size();
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_image);
}
