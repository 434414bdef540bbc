#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

// A blur of whatever lies beneath this view in its window, with a light or
// dark wash over it.
//
// Widgets cannot see through to a blurred copy of their siblings, so the view
// takes a snapshot: what the window's other layers below the one holding this
// view show, drawn small, blurred, and scaled up when painted. The snapshot is
// taken when the view is shown, when its window is resized and on
// refreshSnapshot(); it does not follow later changes underneath.
class BlurEffectView : public QWidget {
    Q_OBJECT
public:
    enum class Style { extraLight = 0, light = 1, dark = 2 };

    explicit BlurEffectView(Style style = Style::light, QWidget *parent = nullptr);
    ~BlurEffectView() override;

    Style style() const { return m_style; }
    void setStyle(Style style);
    void refreshSnapshot();
    // The blurred picture, in device pixels at a reduced scale; null before the first snapshot.
    const QImage &blurredSnapshot() const { return m_blurred; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *layerOfThisView() const;

    Style m_style;
    QImage m_blurred;
    QPointer<QWidget> m_watchedWindow;
    QPointer<QWidget> m_host;
    bool m_snapshotting = false;
};
