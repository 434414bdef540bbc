#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

// Recognises a tap (a press and release of the left button inside the view,
// without dragging in between) on one view and reports it once. The press and
// release it watches go no further, so a tap on a recognising view does not
// also reach the views it lies in (a table row, for example).
class TapGestureRecognizer : public QObject {
    Q_OBJECT
public:
    // Watches `view` and belongs to it.
    explicit TapGestureRecognizer(QWidget *view);

    QWidget *view() const { return m_view; }
    // Where the last tap was released, in the coordinates of `widget`
    // (the recognising view when null).
    QPointF location(const QWidget *widget = nullptr) const;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

Q_SIGNALS:
    void recognized(TapGestureRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    QPointF m_pressAt;
    QPointF m_location;
    bool m_pressed = false;
    bool m_enabled = true;
};
