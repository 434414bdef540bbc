#pragma once

#include <QColor>
#include <QImage>
#include <QSlider>

// The scrubber's position slider: a white disc on a thin track, the played
// part in the tint colour and the rest in a darker shade. `isSliding` holds
// while the person drags it.
class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget *parent = nullptr);

    bool isSliding() const { return m_isSliding; }
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);
    QColor minimumTrackTintColor() const { return m_tint; }
    QColor maximumTrackTintColor() const;

    // A darker shade: each component times 0.4, opaque.
    static QColor shadeDarker(const QColor &color);

Q_SIGNALS:
    void isSlidingChanged(bool sliding);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setSliding(bool sliding);

    bool m_isSliding = false;
    QColor m_tint = Qt::white;
    QImage m_thumb;
};
