#pragma once

#include "Platform/Core/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVariantAnimation;

// Keeps a view's content above an on-screen keyboard.
//
// A desktop usually has no on-screen keyboard: then the guide sits at the
// bottom of its view and nothing moves. A virtual keyboard (or whatever
// speaks for one) posts keyboardWillChangeFrameNotification with the
// keyboard's end frame in window coordinates, and keyboardWillHideNotification
// when it goes; the guide then rides on the keyboard's top edge.
//
// `topGuide` is a 1-point strip across the bottom of the view, lifted by the
// keyboard's overlap with the view (`bottomConstraint`'s constant). Whatever
// the view's layout holds is pinned to the guide's top: the guide owns the
// view's bottom contents margin and keeps it at the overlap plus its own
// point. The view's other margins are left as they are.
class KeyboardLayoutGuide : public QObject {
    Q_OBJECT
public:
    static inline const QString keyboardWillChangeFrameNotification = QStringLiteral("keyboardWillChangeFrame");
    static inline const QString keyboardWillHideNotification = QStringLiteral("keyboardWillHide");
    // User info of the frame change: the end frame (QRect or QRectF, window
    // coordinates), the animation curve (an unsigned number; 0 ease in and
    // out, 1 ease in, 2 ease out, 3 linear, anything else the keyboard's own
    // curve) and the duration in seconds (0.25 when absent).
    static inline const QString frameEndUserInfoKey = QStringLiteral("keyboardFrameEnd");
    static inline const QString animationCurveUserInfoKey = QStringLiteral("keyboardAnimationCurve");
    static inline const QString animationDurationUserInfoKey = QStringLiteral("keyboardAnimationDuration");

    static inline const QString identifier = QStringLiteral("Keyboard Layout Guide");

    // Adds the guide to `view` and observes `notificationCenter` from now on,
    // until the guide goes away.
    KeyboardLayoutGuide(QWidget *view, NotificationCenter &notificationCenter, QObject *parent = nullptr);
    ~KeyboardLayoutGuide() override;

    QWidget *owningView() const { return m_view; }
    QWidget *topGuide() const { return m_topGuide; }
    NotificationCenter &notificationCenter() const { return m_notificationCenter; }
    // The keyboard's overlap with the owning view, in points.
    qreal bottomConstraintConstant() const { return m_constant; }
    // The top edge of the guide in the owning view's coordinates.
    int top() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keyboardWillChangeFrame(const Notification &notification);
    void keyboardWillHide(const Notification &notification);
    void setConstant(qreal constant);
    void place();

    NotificationCenter &m_notificationCenter;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_topGuide;
    qreal m_constant = 0;
    QPointer<QVariantAnimation> m_animation;
    NotificationCenter::ObserverToken m_frameObserver;
    NotificationCenter::ObserverToken m_hideObserver;
};
