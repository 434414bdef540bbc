/*
 * Takes a popup one way from new to presented to ended, and an ended one cannot be shown again.
 * beginPresentation makes it a child of its presenter, which is how presentedPopup finds it.
 */
#include "Platform/UI/PopupController.h"

#include "Platform/UI/ViewController.h"

PopupController::PopupController(QObject *parent) : QObject(parent) {}

PopupController::~PopupController() = default;

PopupController *PopupController::presentedPopup(const ViewController *presenter)
{
    if (!presenter)
        return nullptr;
    for (PopupController *popup : presenter->findChildren<PopupController *>(Qt::FindDirectChildrenOnly)) {
        if (popup->m_presented && popup->m_presenter == presenter)
            return popup;
    }
    return nullptr;
}

bool PopupController::isPresenting(const ViewController *presenter)
{
    return presenter && (presenter->presentedViewController() || presentedPopup(presenter));
}

bool PopupController::beginPresentation(ViewController *presenter)
{
    const bool onScreen = presenter && presenter->viewIfLoaded() && presenter->viewIfLoaded()->isVisible();
    if (m_presented || m_ended || !onScreen || isPresenting(presenter)) {
        // A repeated call leaves an open popup alone; one not open is marked ended and deleted
        // later.
        if (!m_presented) {
            m_ended = true;
            deleteLater();
        }
        return false;
    }
    setParent(presenter);
    m_presenter = presenter;
    m_presented = true;
    return true;
}

void PopupController::endPresentation()
{
    if (!m_presented)
        return;
    // Cleared before the signal, so a didDismiss handler can already present another popup on the
    // same presenter.
    m_presented = false;
    m_ended = true;
    Q_EMIT didDismiss();
    deleteLater();
}
