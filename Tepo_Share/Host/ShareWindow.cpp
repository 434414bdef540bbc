/*
 * Lets the base class decide on the close first and cancels the request only if the event stayed
 * accepted.
 */
#include "Tepo_Share/Host/ShareWindow.h"

#include <QCloseEvent>

ShareWindow::ShareWindow(ExtensionContext *extensionContext, QWidget *parent)
    : Window(parent), m_extensionContext(extensionContext)
{}

void ShareWindow::closeEvent(QCloseEvent *event)
{
    Window::closeEvent(event);
    if (event->isAccepted() && m_extensionContext)
        m_extensionContext->cancelRequest(QStringLiteral("The share window was closed"));
}
