#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// A turning spinner while something loads. It turns on the animation
// timer, so tests step it with the manual driver.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    enum class Style { whiteLarge = 0, white = 1, gray = 2 };

    explicit ActivityIndicatorView(Style style = Style::white, QWidget *parent = nullptr);
    ~ActivityIndicatorView() override;

    Style style() const { return m_style; }
    void setStyle(Style style);
    // Invalid: the style's own colour.
    QColor color() const;
    void setColor(const QColor &color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QColor m_color;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
    qreal m_phase = 0;
    QPointer<QVariantAnimation> m_animation;
};
