#pragma once
// The designer's canvas: bands stacked down the page with their captions,
// and the template's objects on them, drawn as they print. Scene units are
// millimetres.
#include "core/report/ReportTemplate.h"

#include <QGraphicsObject>
#include <QGraphicsRectItem>
#include <functional>

// Height of the caption strip above each band.
inline constexpr double kBandCaptionHeight = 5.0;

// A band; dragging its bottom edge changes its height.
class DesignBandItem : public QGraphicsRectItem {
public:
    DesignBandItem(int bandIndex, const ReportBand &band, double width);
    int bandIndex() const { return m_band; }
    void setBand(const ReportBand &band, double width);
    // Called with the new height (mm) when the user finished dragging.
    void setHeightEdited(std::function<void(int band, double height)> fn) { m_heightEdited = std::move(fn); }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool onBottomEdge(const QPointF &pos) const;

    int m_band;
    QString m_caption;
    bool m_resizing = false;
    double m_pressHeight = 0;
    double m_pressY = 0;
    std::function<void(int, double)> m_heightEdited;
};

class DesignObjectItem : public QGraphicsObject {
    Q_OBJECT
public:
    DesignObjectItem(int bandIndex, int objectIndex, const ReportObject &object, const ReportTemplate *t,
                     const QString &templateDir, QGraphicsItem *parent);
    int bandIndex() const { return m_band; }
    int objectIndex() const { return m_object; }
    QString name() const { return m_data.name; }
    // Takes the object's new properties (position and size included).
    void setObject(const ReportObject &object);
    // The position and size in mm within the band, as shown.
    QRectF objectRect() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    // The user finished moving or resizing the object.
    void geometryEdited(DesignObjectItem *item);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool onResizeHandle(const QPointF &pos) const;

    int m_band;
    int m_object;
    ReportObject m_data;
    const ReportTemplate *m_template;
    QString m_templateDir;
    QSizeF m_size;
    bool m_resizing = false;
    QPointF m_pressPos;
    QRectF m_pressRect;
};

// Positions snap to this grid (mm).
double SnapToGrid(double mm);
