/*
 * Paints the footer texts under a GridView, one cell for each shown column. Positions and widths
 * come from the grid's horizontal header on every paint. setTexts replaces the column-to-text map
 * and repaints. A numeric column right-aligns its text unless the text starts with the fixed
 * prefix checked in paintCell. Frozen columns are painted last, from x 0 rightwards, so they cover
 * the scrolled cells beneath them.
 */
#include "core/grid/GridFooter.h"

#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"

#include <QHeaderView>
#include <QPainter>

GridFooter::GridFooter(GridView *grid) : QWidget(grid), m_grid(grid)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button)); // the button face
    setPalette(pal);
    setFont(QFont(QStringLiteral("宋体"), 9));
}

void GridFooter::setTexts(const QMap<int, QString> &texts)
{
    m_texts = texts;
    update();
}

void GridFooter::paintCell(QPainter &p, int column, int x, int width)
{
    const QRect cell(x, 0, width, height());
    p.fillRect(cell, palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(cell.adjusted(0, 0, -1, -1));
    const QString t = m_texts.value(column);
    if (t.isEmpty()) return;
    GridModel *model = m_grid->gridModel();
    const bool numeric = model && column < model->columnCount() && model->column(column).isNumeric()
                         && !t.startsWith(QStringLiteral("合计"));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(cell.adjusted(3, 0, -3, 0), (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, t);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QHeaderView *h = m_grid->horizontalHeader();
    const int frozen = m_grid->frozenColumns();
    int frozenWidth = 0;
    QList<int> frozenCols;
    // Takes the first shown columns, up to the frozen count, in logical order and skips hidden
    // ones. For example, a frozen count of 2 with column 1 hidden gives columns 0 and 2.
    for (int c = 0, seen = 0; c < h->count() && seen < frozen; ++c) {
        if (h->isSectionHidden(c)) continue;
        frozenCols << c;
        ++seen;
    }
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c) || frozenCols.contains(c)) continue;
        paintCell(p, c, h->sectionViewportPosition(c), h->sectionSize(c));
    }
    // Frozen columns stay where they are while the rest scrolls under them.
    for (int c : frozenCols) {
        paintCell(p, c, frozenWidth, h->sectionSize(c));
        frozenWidth += h->sectionSize(c);
    }
}
