#pragma once

#include "Platform/UI/GestureState.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

// Recognises a drag on one view and its descendants: the left mouse button
// held and moved past a small distance, or a touchpad scroll with phases
// (two fingers swiping). Reports began, changed on every move, and ended on
// release, with the translation since the start and the velocity over the
// last tenth of a second.
//
// Before beginning it asks `shouldBegin` (the velocity of the opening move is
// already known then); a refusal leaves the drag to whoever else watches it.
// Of several recognisers on nested views, the innermost that begins takes the
// drag: the others see it as taken and stay out of it. A drag that loses its
// window's focus, its grab or its button without a release ends as
// `cancelled`.
class PanGestureRecognizer : public QObject {
    Q_OBJECT
public:
    // Watches `view` and belongs to it.
    explicit PanGestureRecognizer(QWidget *view);
    ~PanGestureRecognizer() override;

    QWidget *view() const { return m_view; }
    GestureState state() const { return m_state; }
    // In the coordinates' orientation of any widget; scale is the same for all.
    QPointF translation() const { return m_translation; }
    void setTranslation(QPointF translation);
    // Points per second.
    QPointF velocity() const;
    // Where the drag is now, in `widget` (the recognising view when null).
    QPointF location(const QWidget *widget = nullptr) const;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    std::function<bool(PanGestureRecognizer *)> shouldBegin;

    // Ends a drag in progress as cancelled.
    void cancel();

Q_SIGNALS:
    // On every change of state and every move while active.
    void action(PanGestureRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Sample {
        qint64 time;
        QPointF position;
    };

    void press(QPointF global, qint64 time);
    bool move(QPointF global, qint64 time);
    bool release(QPointF global, qint64 time);
    void addSample(QPointF global, qint64 time);
    void finish(GestureState state);
    void reset();

    QPointer<QWidget> m_view;
    GestureState m_state = GestureState::possible;
    bool m_tracking = false;
    bool m_refused = false;
    bool m_fromWheel = false;
    bool m_enabled = true;
    QPointF m_start;
    QPointF m_current;
    QPointF m_translation;
    QPointF m_translationOffset;
    QList<Sample> m_samples;
    QElapsedTimer m_wheelClock;
    quint64 m_sequence = 0;
};
