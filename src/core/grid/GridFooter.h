#pragma once
// The footer row under a grid: one text per column, kept in line with the
// columns as they are resized, hidden, frozen or scrolled.
#include <QMap>
#include <QWidget>

class GridView;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(GridView *grid);
    void setTexts(const QMap<int, QString> &texts);
    QString text(int column) const { return m_texts.value(column); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintCell(class QPainter &p, int column, int x, int width);
    GridView *m_grid;
    QMap<int, QString> m_texts;
};
