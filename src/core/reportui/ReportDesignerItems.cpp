/*
 * Draws the report designer's bands and objects in millimetre scene units, and turns mouse and key
 * input into edits of their height, position and size. A band item resizes only by its bottom edge
 * and reports the finished height through a callback. An object item moves through Qt's movable
 * flag, with itemChange snapping every position to the half-millimetre grid, and resizes from a
 * corner handle that exists only while it is selected. Both kinds draw text and content in device
 * pixels by scaling the painter down by pixels per millimetre. Object items record their rectangle
 * at press or key time and emit geometryEdited only when the shown rectangle differs from it.
 */
#include "core/reportui/ReportDesignerItems.h"

#include "core/report/Report.h"
#include "core/report/ReportDocument.h"

#include <QCursor>
#include <QDir>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

namespace {

// Grid step for every snap: SnapToGrid(3.3) gives round(6.6) * 0.5 = 3.5.
constexpr double kGrid = 0.5;      // mm
// Also the tolerance for grabbing a band's bottom edge, the pick margin around objects and the
// width of the strip that makes a line pickable.
constexpr double kHandle = 1.5;    // mm, the resize handle at the bottom-right corner
// Smallest width and height a non-line object can be resized to, by mouse or by Shift with an
// arrow key.
constexpr double kMinSize = 1.0;   // mm

// Sample data so that barcodes show in the designer before there is data.
QString sampleBarcodeData(const ReportObject &o)
{
    // Text without '[' is drawn as typed; text containing '[' stands for data not yet available,
    // so a fixed sample that suits the symbology replaces it.
    if (!o.text.contains(QLatin1Char('[')))
        return o.text;
    switch (o.barcode) {
    case ReportBarcodeKind::Ean13: return QStringLiteral("690123456789");
    case ReportBarcodeKind::QR: return QStringLiteral("KUGUAN");
    default: return QStringLiteral("12345678");
    }
}

} // namespace

// Rounds to the nearest grid multiple: 1.24 mm gives round(2.48) = 2, so 1.0 mm, and 1.26 mm gives
// 1.5 mm. Negative values snap as well, so callers clamp at zero themselves.
double SnapToGrid(double mm) { return std::round(mm / kGrid) * kGrid; }

// bandIndex is passed back in the height callback; setBand fills the caption and the rectangle.
DesignBandItem::DesignBandItem(int bandIndex, const ReportBand &band, double width) : m_band(bandIndex)
{
    setFlag(ItemIsSelectable, true);
    setAcceptHoverEvents(true);
    setBand(band, width);
}

// Reaching above by the caption height and below by the handle size keeps the caption strip
// painted above the rect inside the area Qt repaints.
QRectF DesignBandItem::boundingRect() const
{
    // The caption strip above and a grip below belong to the band.
    return rect().adjusted(0, -kBandCaptionHeight, 0, kHandle);
}

// True within kHandle above or below the bottom edge: for a band 20 mm high, local y from 18.5 to
// 21.5.
bool DesignBandItem::onBottomEdge(const QPointF &pos) const { return std::abs(pos.y() - rect().bottom()) <= kHandle; }

void DesignBandItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(onBottomEdge(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
}

void DesignBandItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A resize starts only with the left button on the bottom edge. The height and scene y at
    // press are the base for every move, so the height follows the total drag and does not
    // accumulate per-move steps.
    m_resizing = event->button() == Qt::LeftButton && onBottomEdge(event->pos());
    m_pressHeight = rect().height();
    m_pressY = event->scenePos().y();
    QGraphicsRectItem::mousePressEvent(event);
}

void DesignBandItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Without a resize the event goes to the base class; the band has no movable flag.
    if (!m_resizing)
        return QGraphicsRectItem::mouseMoveEvent(event);
    // Needed before setRect because boundingRect grows and shrinks with the rect.
    prepareGeometryChange();
    QRectF r = rect();
    // The press height plus the scene-y drag is snapped and kept at zero or more. From 20 mm, a
    // drag up of 20.3 mm gives -0.3, which snaps to -0.5 and is clamped to 0.
    r.setHeight(std::max(0.0, SnapToGrid(m_pressHeight + event->scenePos().y() - m_pressY)));
    setRect(r);
}

void DesignBandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The base release runs first because the callback below may destroy this item.
    QGraphicsRectItem::mouseReleaseEvent(event);
    // Reports only a resize that changed the height, and only when a callback is set; a click on
    // the edge without a drag reports nothing.
    if (m_resizing && rect().height() != m_pressHeight && m_heightEdited) {
        // The flag is cleared before the call, since the item may no longer exist afterwards.
        m_resizing = false;
        m_heightEdited(m_band, rect().height()); // may rebuild the scene: nothing after this
        return;
    }
    m_resizing = false;
}

void DesignBandItem::setBand(const ReportBand &band, double width)
{
    m_caption = ReportBandKindCaption(band.kind);
    // Only a master-data band with more than one column shows its column count in the caption.
    if (band.kind == ReportBandKind::MasterData && band.columns > 1)
        m_caption += QStringLiteral("（%1栏）").arg(band.columns);
    // The rect always starts at the local origin, so the band's height is the rect's height and
    // its width comes from the caller.
    setRect(0, 0, width, band.height);
}

void DesignBandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = rect();
    painter->fillRect(r, Qt::white);
    // The caption strip above the band.
    const QRectF caption(r.left(), r.top() - kBandCaptionHeight, r.width(), kBandCaptionHeight);
    // The caption strip is tinted while the band is selected.
    painter->fillRect(caption, isSelected() ? QColor(180, 200, 240) : QColor(225, 225, 225));
    painter->save();
    // Text is drawn in device pixels. Scaling by 1/perMm lets an 8-point font keep its size
    // instead of being read as millimetres; at 96 dpi perMm is about 3.78.
    const double perMm = painter->device()->logicalDpiY() / 25.4;
    painter->scale(1 / perMm, 1 / perMm);
    QFont font(QString::fromLatin1(kReportDefaultFont));
    font.setPointSizeF(8);
    painter->setFont(font);
    painter->setPen(Qt::darkGray);
    // The caption rect is multiplied by perMm to match the scaled coordinates; the 4-pixel inset
    // keeps the text off the strip's ends.
    const QRectF c(caption.left() * perMm, caption.top() * perMm, caption.width() * perMm, caption.height() * perMm);
    painter->drawText(c.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      QStringLiteral("%1  %2 mm").arg(m_caption).arg(r.height()));
    painter->restore();
    QPen pen(QColor(150, 150, 150));
    pen.setStyle(Qt::DashLine);
    // A cosmetic pen keeps the dashed outline one pixel wide at any zoom, rather than a width in
    // millimetres.
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->drawRect(r);
}

// The template supplies the default font and size, and the template directory resolves relative
// picture paths; both are used only in paint. ItemSendsGeometryChanges lets itemChange see
// position changes and snap them, and focusability lets arrow keys reach keyPressEvent.
DesignObjectItem::DesignObjectItem(int bandIndex, int objectIndex, const ReportObject &object,
                                   const ReportTemplate *t, const QString &templateDir, QGraphicsItem *parent)
    : QGraphicsObject(parent), m_band(bandIndex), m_object(objectIndex), m_template(t), m_templateDir(templateDir)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemIsFocusable);
    setAcceptHoverEvents(true);
    setObject(object);
}

// Replaces the whole stored copy. The position goes through setPos, and so through itemChange's
// snapping and clamping; the size goes to m_size unsnapped.
void DesignObjectItem::setObject(const ReportObject &object)
{
    prepareGeometryChange();
    m_data = object;
    m_size = object.rect.size();
    setPos(object.rect.topLeft());
    update();
}

// pos is the top-left within the parent, so this is the object's rect in band millimetres as
// currently shown.
QRectF DesignObjectItem::objectRect() const { return QRectF(pos(), m_size); }

// Normalized so that a size with a negative side, which a line can carry, still gives a valid
// rect. The kHandle margin on all sides covers the handle square that reaches past the corner.
QRectF DesignObjectItem::boundingRect() const
{
    // Lines have no area; a margin keeps them easy to pick.
    return QRectF(QPointF(0, 0), m_size).normalized().adjusted(-kHandle, -kHandle, kHandle, kHandle);
}

QPainterPath DesignObjectItem::shape() const
{
    // Picked by its own area (a line by a thin strip along it) and, when
    // selected, by its resize handle; never by the margin around it.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // the handle overlaps the corner
    // Normalized for the same reason as in boundingRect.
    const QRectF r = QRectF(QPointF(0, 0), m_size).normalized();
    // A line is picked by a kHandle-wide stroke along its diagonal, so even a horizontal line of
    // zero height can be clicked.
    if (m_data.kind == ReportObjectKind::Line) {
        QPainterPath line(QPointF(0, 0));
        line.lineTo(m_size.width(), m_size.height());
        QPainterPathStroker stroker;
        stroker.setWidth(kHandle);
        path.addPath(stroker.createStroke(line));
    } else {
        path.addRect(r);
    }
    // The 3 mm handle square centred on the bottom-right corner is added only while the object is
    // selected. This matches onResizeHandle, so an unselected object cannot be grabbed there.
    if (isSelected())
        path.addRect(QRectF(r.bottomRight() - QPointF(kHandle, kHandle), QSizeF(2 * kHandle, 2 * kHandle)));
    return path;
}

// Builds a print item from the object's properties and hands it to the same painter routine used
// for output, so the designer shows the object as it prints. The outline, the missing-picture
// cross and the handle are drawn afterwards in millimetres.
void DesignObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // ReportItem holds its style through a shared pointer.
    auto style = std::make_shared<ReportItemStyle>();
    ReportItemStyle &item = *style;
    item.kind = m_data.kind;
    // An empty family, or a size of zero or less, falls back to the template's default.
    item.fontFamily = m_data.fontFamily.isEmpty() ? m_template->fontFamily : m_data.fontFamily;
    item.fontSize = m_data.fontSize > 0 ? m_data.fontSize : m_template->fontSize;
    item.bold = m_data.bold;
    item.italic = m_data.italic;
    item.hAlign = m_data.hAlign;
    item.vAlign = m_data.vAlign;
    item.wordWrap = m_data.wordWrap;
    item.frame = m_data.frame;
    item.lineWidth = m_data.lineWidth;
    item.barcode = m_data.barcode;
    item.showText = m_data.showText;
    item.keepAspect = m_data.keepAspect;
    ReportItem printed;
    printed.style = style;
    printed.rect = QRectF(QPointF(0, 0), m_size);
    // Barcodes get sample data so that a bound field still draws a code.
    printed.text = m_data.kind == ReportObjectKind::Barcode ? sampleBarcodeData(m_data) : m_data.text;
    // A relative picture path is resolved against the template's directory; an absolute path, or
    // any path when that directory is unknown, is used as given.
    if (m_data.kind == ReportObjectKind::Picture && !m_data.file.isEmpty())
        printed.image = ReadReportPicture(QDir::isAbsolutePath(m_data.file) || m_templateDir.isEmpty()
                                              ? m_data.file
                                              : QDir(m_templateDir).filePath(m_data.file));

    painter->save();
    const double perMm = painter->device()->logicalDpiY() / 25.4;
    painter->scale(1 / perMm, 1 / perMm);
    // perMm lets the print routine map the millimetre rect onto the scaled device pixels.
    PaintReportItem(painter, printed, perMm);
    painter->restore();

    // Blue and solid when selected, grey and dotted otherwise.
    QPen pen(isSelected() ? QColor(30, 90, 220) : QColor(170, 170, 170));
    pen.setCosmetic(true);
    pen.setStyle(isSelected() ? Qt::SolidLine : Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QRectF r(QPointF(0, 0), m_size);
    // A picture with no file, or one that failed to load, shows a cross so that its area stays
    // visible.
    if (m_data.kind == ReportObjectKind::Picture && printed.image.isNull()) {
        painter->drawLine(r.topLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomLeft());
    }
    // An unselected line gets no box around its diagonal.
    if (m_data.kind != ReportObjectKind::Line || isSelected())
        painter->drawRect(r.normalized());
    // Only the inner quarter of the handle area, just inside the corner, is filled; picking uses
    // the full square from shape.
    if (isSelected())
        painter->fillRect(QRectF(r.bottomRight() - QPointF(kHandle, kHandle), QSizeF(kHandle, kHandle)),
                          QColor(30, 90, 220));
}

QVariant DesignObjectItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged) {
        // The selected object lies on top, so that its handle can be caught.
        setZValue(value.toBool() ? 1 : 0);
    }
    // Every position change, whether from a drag, an arrow key or setObject, is snapped and kept
    // at zero or more. A drag to (-0.7, 3.26) lands at (0, 3.5).
    if (change == ItemPositionChange) {
        const QPointF p = value.toPointF();
        return QPointF(std::max(0.0, SnapToGrid(p.x())), std::max(0.0, SnapToGrid(p.y())));
    }
    return QGraphicsObject::itemChange(change, value);
}

// Local coordinates, the same square as in shape, and only while selected.
bool DesignObjectItem::onResizeHandle(const QPointF &pos) const
{
    const QPointF corner(m_size.width(), m_size.height());
    return isSelected() && std::abs(pos.x() - corner.x()) <= kHandle && std::abs(pos.y() - corner.y()) <= kHandle;
}

void DesignObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(onResizeHandle(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    QGraphicsObject::hoverMoveEvent(event);
}

void DesignObjectItem::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys move the object by one grid step; with Shift they resize it.
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left: step = {-kGrid, 0}; break;
    case Qt::Key_Right: step = {kGrid, 0}; break;
    case Qt::Key_Up: step = {0, -kGrid}; break;
    case Qt::Key_Down: step = {0, kGrid}; break;
    default: return QGraphicsObject::keyPressEvent(event);
    }
    // The rect before the key is kept so that a key that changes nothing emits no edit. Shift+Left
    // at the 1 mm minimum width, or Left at x = 0, are two such cases.
    m_pressRect = objectRect();
    if (event->modifiers() & Qt::ShiftModifier) {
        prepareGeometryChange();
        // The Shift step is added without snapping, and lines may shrink to zero.
        const double minSize = m_data.kind == ReportObjectKind::Line ? 0.0 : kMinSize;
        m_size = QSizeF(std::max(minSize, m_size.width() + step.x()), std::max(minSize, m_size.height() + step.y()));
        update();
    } else {
        // A plain move goes through itemChange, so its result is snapped and clamped.
        setPos(pos() + step);
    }
    // Each effective key press is reported at once, whereas the mouse reports on release.
    if (objectRect() != m_pressRect)
        emit geometryEdited(this);
}

void DesignObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The press position and rect are saved for both a resize and a move; release compares against
    // m_pressRect.
    m_pressPos = event->scenePos();
    m_pressRect = objectRect();
    m_resizing = event->button() == Qt::LeftButton && onResizeHandle(event->pos());
    // A resize press is accepted without reaching the base class, so Qt's move-on-drag never
    // starts.
    if (m_resizing) {
        event->accept();
        return;
    }
    QGraphicsObject::mousePressEvent(event);
}

void DesignObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_resizing) {
        const QPointF d = event->scenePos() - m_pressPos;
        prepareGeometryChange();
        // A line may run flat; other objects keep a minimal size.
        const double minSize = m_data.kind == ReportObjectKind::Line ? 0.0 : kMinSize;
        // The press size plus the drag is snapped as a total: from 10 mm wide, a drag of 2.3 mm to
        // the right gives 12.3 mm, which snaps to 12.5 mm.
        m_size = QSizeF(std::max(minSize, SnapToGrid(m_pressRect.width() + d.x())),
                        std::max(minSize, SnapToGrid(m_pressRect.height() + d.y())));
        update();
        return;
    }
    QGraphicsObject::mouseMoveEvent(event);
}

void DesignObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The base release ends any Qt move first. One comparison then covers both moves and resizes,
    // and a click without a change emits nothing.
    QGraphicsObject::mouseReleaseEvent(event);
    m_resizing = false;
    if (objectRect() != m_pressRect)
        emit geometryEdited(this);
}
