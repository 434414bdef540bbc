#include "Tepo_Share/Host/ShareHost.h"

ShareHost::ShareHost(QVariantList inputItems, std::shared_ptr<UserSettings> userSettings,
                     std::shared_ptr<Client> client)
    : m_context(new ExtensionContext(std::move(inputItems), this)), m_window(new ShareWindow(m_context))
{
    // The title says what the window is for; screen readers read it as its name.
    m_window->setWindowTitle(QStringLiteral("Share to Tepo"));
    m_window->resize(windowWidth, windowHeight);
    m_window->setRootViewController(new ShareViewController(m_context, std::move(userSettings), std::move(client)));
    connect(m_context, &ExtensionContext::requestEnded, this, &ShareHost::requestEnded);
}

ShareHost::~ShareHost()
{
    // The window has no parent, so it is deleted here, before QObject's destructor deletes the
    // host's children.
    delete m_window;
}

ShareViewController *ShareHost::shareViewController() const
{
    return m_window ? qobject_cast<ShareViewController *>(m_window->rootViewController()) : nullptr;
}

void ShareHost::show()
{
    m_window->show();
    // Started from another program, it comes to the front ready to type in:
    // the compose screen puts the focus on its text once it appears.
    m_window->raise();
    m_window->activateWindow();
}
