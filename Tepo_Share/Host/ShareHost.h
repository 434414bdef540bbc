#pragma once

#include "Platform/Core/ExtensionContext.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/Client.h"
#include "Tepo_Share/Host/ShareWindow.h"
#include "Tepo_Share/ViewController/ShareViewController.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <memory>

// The extension host that tepo-share is: one request over the items of the
// start arguments, served by a ShareViewController in a window of its own.
// requestEnded() fires once, when the compose screen closed or the window
// did; the program then exits.
class ShareHost : public QObject {
    Q_OBJECT
public:
    static constexpr int windowWidth = 520;
    static constexpr int windowHeight = 420;

    explicit ShareHost(QVariantList inputItems, std::shared_ptr<UserSettings> userSettings = UserSettings::shared(),
                       std::shared_ptr<Client> client = {});
    ~ShareHost() override;

    ExtensionContext *extensionContext() const { return m_context; }
    ShareWindow *window() const { return m_window; }
    ShareViewController *shareViewController() const;

    void show();

Q_SIGNALS:
    void requestEnded();

private:
    ExtensionContext *m_context;
    QPointer<ShareWindow> m_window;
};
