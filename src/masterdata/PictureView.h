#pragma once
// An area that shows one picture, centred: scaled to fit (keeping its
// proportions) when asked, else at its own size; with no picture, its
// placeholder text.
#include <QImage>
#include <QWidget>

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    void setPlaceholder(const QString &text);
    QString placeholder() const { return m_placeholder; }
    void setScaled(bool scaled);
    bool scaled() const { return m_scaled; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QString m_placeholder;
    bool m_scaled = true;
};
