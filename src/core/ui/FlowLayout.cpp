/*
 * Lays out its items left to right and starts a new line whenever the next item would pass the
 * right edge. The single routine arrange both measures the height for heightForWidth and places
 * the items for setGeometry, so the two always agree. The layout owns each item from addItem until
 * takeAt hands it back, and the destructor deletes those it still holds.
 */
#include "core/ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }
int FlowLayout::count() const { return int(m_items.size()); }
// QList::value gives null for an index out of range.
QLayoutItem *FlowLayout::itemAt(int index) const { return m_items.value(index); }
// Out-of-range indexes give null, which is what ends the destructor's loop.
QLayoutItem *FlowLayout::takeAt(int index) { return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr; }

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest control: the others go to further lines.
    QSize size;
    for (const QLayoutItem *item : m_items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All on one line.
    int width = 0, height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty()) continue;
        // Spacing goes only between items, never before the first; empty items add neither width
        // nor height.
        width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), lineHeight = 0;
    // Items of one line share its height and are centred in it.
    QList<QPair<QLayoutItem *, QRect>> line;
    const auto placeLine = [&] {
        for (auto &[item, r] : line) {
            // Vertical centring: a 20-high item on a 30-high line moves down (30 - 20) / 2 = 5.
            r.moveTop(r.top() + (lineHeight - r.height()) / 2);
            if (apply) item->setGeometry(r);
        }
        line.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // The width is the hint, capped at the area's width but never below the item's minimum:
        // hint 300, area 200, minimum 120 gives 200.
        const int width = std::min(hint.width(), std::max(area.width(), item->minimumSize().width()));
        // A line wraps only when it already holds an item, so an item wider than the area gets a
        // line of its own; area.right() + 1 is the first pixel past the area.
        if (x > area.x() && x + width > area.right() + 1) {
            placeLine();
            x = area.x();
            y += lineHeight + spacing();
            lineHeight = 0;
        }
        line.append({item, QRect(QPoint(x, y), QSize(width, hint.height()))});
        x += width + spacing();
        lineHeight = std::max(lineHeight, hint.height());
    }
    placeLine();
    const QMargins m = contentsMargins();
    // The height from rect's top to the bottom of the last line, plus the bottom margin; the top
    // margin is already counted through the area's y.
    return y + lineHeight - rect.y() + m.bottom();
}
