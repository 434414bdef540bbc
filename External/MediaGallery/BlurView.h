#pragma once

#include "Platform/UI/BlurEffectView.h"

#include <QColor>
#include <QWidget>

// The gallery's backdrop: a blur of what lies under the gallery with a
// coloured layer over it. Both start transparent; present() and dismiss()
// fade them in and out, each with its own duration and delay, on the linear
// curve. The owner may set the two layers' opacity directly (during a swipe
// the gallery sets the blurring view's and the colour view's).
class BlurView : public QWidget {
    Q_OBJECT
public:
    explicit BlurView(QWidget *parent = nullptr);

    double blurPresentDuration = 0.5;
    double blurPresentDelay = 0;
    double colorPresentDuration = 0.25;
    double colorPresentDelay = 0;
    double blurDismissDuration = 0.1;
    double blurDismissDelay = 0.4;
    double colorDismissDuration = 0.45;
    double colorDismissDelay = 0;
    qreal blurTargetOpacity = 1;
    qreal colorTargetOpacity = 1;

    QColor overlayColor() const { return m_overlayColor; }
    // Shows at once, also on a presented overlay.
    void setOverlayColor(const QColor &color);

    QWidget *blurringViewContainer() const { return m_container; }
    BlurEffectView *blurringView() const { return m_blurringView; }
    QWidget *colorView() const { return m_colorView; }

    void present();
    void dismiss();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_overlayColor = Qt::black;
    QWidget *m_container;
    BlurEffectView *m_blurringView;
    QWidget *m_colorView;
};
