#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

// A plain button showing a picture (centred, moved right by its left inset)
// or a title, with a second picture while pressed. The gallery's controls.
class GalleryButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GalleryButton(QWidget *parent = nullptr);

    // The gallery's close button: 50 x 50 with a 19 x 19 cross, no pressed picture.
    static GalleryButton *closeButton();
    // A d x d button: a white disc with a clear play triangle, light grey while pressed.
    static GalleryButton *circlePlayButton(qreal diameter);
    // A play triangle of edge min(20, width, height) in `color` (70% while pressed).
    static GalleryButton *smallPlayButton(const QColor &color, qreal width, qreal height);
    static GalleryButton *playButton(qreal width, qreal height);
    static GalleryButton *replayButton(qreal width, qreal height);
    // Two white bars of 0.3 e by e, 0.2 e apart, e = min(size, 20); the frame is the caller's.
    static GalleryButton *pauseButton(qreal size);
    // A plain titled button of the size ("See All", "Delete").
    static GalleryButton *titledButton(const QString &title, QSize size);

    QImage normalImage() const { return m_normal; }
    void setNormalImage(const QImage &image);
    QImage highlightedImage() const { return m_highlighted; }
    void setHighlightedImage(const QImage &image);
    qreal imageLeftInset() const { return m_leftInset; }
    void setImageLeftInset(qreal inset);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);

    // Pictures used as masks: every drawn pixel takes the colour (keeping its alpha).
    static QImage tinted(const QImage &image, const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_normal;
    QImage m_highlighted;
    qreal m_leftInset = 0;
    QColor m_titleColor = Qt::white;
};
