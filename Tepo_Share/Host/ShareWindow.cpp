#include "Tepo_Share/Host/ShareWindow.h"

#include "Platform/UI/KeyCommandDispatcher.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>

namespace {

// A plain top-level widget would read as a filler; this one is the
// program's window, and its name is its title.
QAccessibleInterface *windowAccessible(const QString &, QObject *object)
{
    auto *window = qobject_cast<ShareWindow *>(object);
    if (!window)
        return nullptr;
    return new QAccessibleWidget(window, QAccessible::Window);
}

} // namespace

ShareWindow::ShareWindow(ExtensionContext *extensionContext, QWidget *parent)
    : Window(parent), m_extensionContext(extensionContext)
{
    static const bool installed = [] {
        QAccessible::installFactory(windowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    new KeyCommandDispatcher(this);
}

void ShareWindow::closeEvent(QCloseEvent *event)
{
    Window::closeEvent(event);
    if (event->isAccepted() && m_extensionContext)
        m_extensionContext->cancelRequest(QStringLiteral("The share window was closed"));
}
