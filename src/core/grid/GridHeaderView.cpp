#include "core/grid/GridHeaderView.h"

#include <QEvent>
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
    viewport()->update();
    // The table takes a new height (two levels, or one again); a reset that
    // shows titles of the same size, as a list emptied for its next run,
    // leaves the table's layout alone.
    const QSize hint = sizeHint();
    if (hint == m_notifiedHint) return;
    m_notifiedHint = hint;
    updateGeometry();
    emit geometriesChanged();
}

QSize GridHeaderView::sizeHint() const
{
    // The header's own hint depends on the font, the sort indicator and the
    // shown titles only; the two levels on any title, hidden or not.
    const int sections = count();
    QStringList shown;
    shown.reserve(sections + 1);
    shown << QString::number(isSortIndicatorShown() ? sortIndicatorSection() : -1) + u'/'
                 + QString::number(int(sortIndicatorOrder()));
    bool twoLevels = false;
    for (int i = 0; i < sections; ++i) {
        QString title = titleOf(i);
        if (title.contains(u'|')) twoLevels = true;
        if (!isSectionHidden(i)) shown << std::move(title);
    }
    if (m_hint.isValid() && shown == m_hintTitles && font() == m_hintFont) return m_hint;
    QSize s = QHeaderView::sizeHint();
    if (twoLevels) s.setHeight(std::max(s.height(), fontMetrics().height() + 8) * 2);
    m_hint = s;
    m_hintTitles = shown;
    m_hintFont = font();
    return s;
}

void GridHeaderView::changeEvent(QEvent *event)
{
    // Another style measures titles otherwise.
    if (event->type() == QEvent::StyleChange) m_hint = QSize();
    QHeaderView::changeEvent(event);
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
