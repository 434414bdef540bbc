#pragma once

#include "Platform/UI/GestureState.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

class DispatchWorkItem;

// Recognises the left button held still on a view (or a descendant) for
// `minimumPressDuration`: began then, changed on every move while held,
// ended on release. Moving past `allowableMovement` before that fails it.
// The time is the main queue's, so tests step it with the manual clock.
class LongPressGestureRecognizer : public QObject {
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(QWidget *view);
    ~LongPressGestureRecognizer() override;

    QWidget *view() const { return m_view; }
    GestureState state() const { return m_state; }
    QPointF location(const QWidget *widget = nullptr) const;

    std::chrono::milliseconds minimumPressDuration{500};
    qreal allowableMovement = 10;

Q_SIGNALS:
    void action(LongPressGestureRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reset();

    QPointer<QWidget> m_view;
    GestureState m_state = GestureState::possible;
    bool m_pressed = false;
    QPointF m_pressAt;
    QPointF m_location;
    std::shared_ptr<DispatchWorkItem> m_timer;
};
