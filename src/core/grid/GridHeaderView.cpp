#include "core/grid/GridHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>

GridHeaderView::GridHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

QString GridHeaderView::upperTitle(const QString &title)
{
    const int bar = title.indexOf(u'|');
    return bar < 0 ? QString() : title.left(bar);
}

QString GridHeaderView::lowerTitle(const QString &title)
{
    const int bar = title.indexOf(u'|');
    return bar < 0 ? title : title.mid(bar + 1);
}

QString GridHeaderView::titleOf(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

bool GridHeaderView::hasTwoLevels() const
{
    // Hidden columns count too, so that the frozen columns' own header and
    // the grid's keep one height.
    for (int i = 0; i < count(); ++i)
        if (titleOf(i).contains(u'|')) return true;
    return false;
}

void GridHeaderView::setModel(QAbstractItemModel *m)
{
    if (model()) disconnect(model(), nullptr, this, nullptr);
    QHeaderView::setModel(m);
    if (!m) return;
    connect(m, &QAbstractItemModel::headerDataChanged, this, &GridHeaderView::titlesChanged);
    connect(m, &QAbstractItemModel::modelReset, this, &GridHeaderView::titlesChanged);
    connect(m, &QAbstractItemModel::columnsInserted, this, &GridHeaderView::titlesChanged);
}

void GridHeaderView::titlesChanged()
{
    updateGeometry();
    emit geometriesChanged(); // the table takes the new height
    viewport()->update();
}

QSize GridHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (hasTwoLevels()) s.setHeight(std::max(s.height(), fontMetrics().height() + 8) * 2);
    return s;
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QString title = titleOf(logicalIndex);
    if (!hasTwoLevels()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logicalIndex;
    opt.text = lowerTitle(title);
    opt.textAlignment = Qt::AlignCenter;
    opt.rect = title.contains(u'|') ? QRect(rect.left(), rect.top() + rect.height() / 2, rect.width(),
                                            rect.height() - rect.height() / 2)
                                     : rect;
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                       : QStyleOptionHeader::SortUp;
    const QVariant fg = model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
    if (fg.canConvert<QBrush>()) opt.palette.setBrush(QPalette::ButtonText, fg.value<QBrush>());
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

void GridHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (!hasTwoLevels()) return;
    // The common titles over the lower halves: one per run of neighbouring
    // shown columns with the same upper title.
    QPainter p(viewport());
    const int half = viewport()->height() / 2;
    QString band;
    int from = -1, to = -1;
    auto paintBand = [&] {
        if (band.isEmpty() || from < 0) return;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(from, 0, to - from, half);
        opt.text = band;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &opt, &p, this);
    };
    for (int v = 0; v < count(); ++v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical)) continue;
        const QString upper = upperTitle(titleOf(logical));
        const int left = sectionViewportPosition(logical);
        if (upper != band || upper.isEmpty()) {
            paintBand();
            band = upper;
            from = left;
        }
        to = left + sectionSize(logical);
    }
    paintBand();
}
