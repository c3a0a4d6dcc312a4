#pragma once
// The column titles of a grid. A title holding "|" ("订货|数量") is a
// two-level title: the part before "|" is shown once as a common title over
// the neighbouring columns that share it, the part after it under that.
#include <QFont>
#include <QHeaderView>
#include <QStringList>

class GridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeaderView(QWidget *parent = nullptr);

    // "订货" of "订货|数量"; empty for a one-level title.
    static QString upperTitle(const QString &title);
    // "数量" of "订货|数量"; the title itself for a one-level title.
    static QString lowerTitle(const QString &title);
    bool hasTwoLevels() const;

    void setModel(QAbstractItemModel *model) override;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString titleOf(int logicalIndex) const;
    void titlesChanged();

    // The size measured last and what it was measured for (font, sort
    // indicator, the shown titles): a model reset makes the header measure
    // every title's text again, though a list emptied for its next run
    // shows the same titles.
    mutable QSize m_hint;
    mutable QStringList m_hintTitles; // the sort indicator first
    mutable QFont m_hintFont;
    QSize m_notifiedHint; // the size the table was last told of
};
