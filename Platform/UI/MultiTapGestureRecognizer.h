#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <memory>

class DispatchWorkItem;

// Recognises one or two taps (a double click) of the left button on a view
// and its descendants, without taking the clicks from them. A tap that
// moves past the drag distance is no tap.
//
// A single-tap recogniser told to wait for a double-tap one reports only once
// the double click can no longer come (after the desktop's double-click
// interval, on the main queue's clock) and not at all when it does.
class MultiTapGestureRecognizer : public QObject {
    Q_OBJECT
public:
    // Watches `view` and belongs to it; `taps` is 1 or 2.
    MultiTapGestureRecognizer(QWidget *view, int taps);
    ~MultiTapGestureRecognizer() override;

    QWidget *view() const { return m_view; }
    int numberOfTapsRequired() const { return m_taps; }
    // Where the recognised tap was released, in `widget` (the view when null).
    QPointF location(const QWidget *widget = nullptr) const;

    void requireToFail(MultiTapGestureRecognizer *other);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

Q_SIGNALS:
    void recognized(MultiTapGestureRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cancelPending();

    QPointer<QWidget> m_view;
    int m_taps;
    QPointer<MultiTapGestureRecognizer> m_waitsFor;
    QPointF m_pressAt;
    QPointF m_location;
    bool m_pressed = false;
    bool m_secondPress = false;
    bool m_enabled = true;
    std::shared_ptr<DispatchWorkItem> m_pending;
};
