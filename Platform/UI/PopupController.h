#pragma once

#include <QObject>
#include <QPointer>

#include "Platform/UI/ViewController.h"

// Something a screen shows over itself without blocking and without
// becoming a screen of its own: an action sheet, the share menu, the image
// picker's file dialog.
//
// present() takes ownership. It refuses (and the popup deletes itself
// later) when the presenter is gone, is not on screen, or already presents
// a screen or another popup, so a second tap never stacks a second sheet.
// While open, the popup is a child of its presenter and goes with it; once
// closed it sends didDismiss and deletes itself later.
class PopupController : public QObject {
    Q_OBJECT
public:
    ~PopupController() override;

    ViewController *presentingViewController() const { return m_presenter; }
    bool isPresented() const { return m_presented; }

    // The open popup that `presenter` presents, or null.
    static PopupController *presentedPopup(const ViewController *presenter);
    // Whether `presenter` presents a screen or a popup.
    static bool isPresenting(const ViewController *presenter);

    // Closes the popup without choosing anything.
    virtual void dismiss() = 0;

Q_SIGNALS:
    void didDismiss();

protected:
    explicit PopupController(QObject *parent = nullptr);

    // Takes ownership; true when the popup may show now over `presenter`.
    bool beginPresentation(ViewController *presenter);
    // Called by the subclass once the popup has closed.
    void endPresentation();

private:
    QPointer<ViewController> m_presenter;
    bool m_presented = false;
    bool m_ended = false;
};
