#pragma once

#include "Platform/Core/ExtensionContext.h"
#include "Platform/UI/ViewController.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/Client.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

// The share window's screen: takes the link or text of each item the host
// handed in and shows a compose screen with it, posting with the settings
// and credentials the application stored. The compose screen closing (a
// cancel or a finished post) completes the request.
//
// Only the first item's first provider is looked at per item; an item
// without attachments ends the search, so the items after it are skipped.
// Items of other kinds show nothing and leave the request open for the
// host to cancel.
class ShareViewController : public ViewController {
    Q_OBJECT
public:
    // The title of a shared link that came without one.
    static QString defaultLinkTitle() { return QStringLiteral("Link"); }

    // The context is the host's and must outlive the loads; settings and
    // client go to each compose view model.
    explicit ShareViewController(ExtensionContext *extensionContext,
                                 std::shared_ptr<UserSettings> userSettings = UserSettings::shared(),
                                 std::shared_ptr<Client> client = {});

    ExtensionContext *extensionContext() const { return m_extensionContext; }
    // Hosts the embedded compose screens; built with the view.
    QWidget *container() const { return m_container; }

    // Starts one load per usable item (see the class comment).
    void loadAttachments(const QList<std::shared_ptr<ExtensionItem>> &items);
    // Builds the compose screen over `viewModel` and embeds it on top of any
    // earlier one. Main thread only.
    void showCompose(const std::shared_ptr<ComposeViewModel> &viewModel);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Completions of the loads, on the provider's worker thread: they read
    // the value and the title there and hand the mode, a plain value, to the
    // main queue, where the view model is made (a screen gone by then drops
    // it).
    static void didLoadURL(QPointer<ShareViewController> self, const QVariant &item,
                           const std::shared_ptr<ExtensionItem> &from);
    static void didLoadText(QPointer<ShareViewController> self, const QVariant &item);
    static void showOnMainQueue(QPointer<ShareViewController> self, ComposeViewModel::Mode mode);

    void setContainer(QWidget *container);
    void embed(ViewController *child, QWidget *in);

    QPointer<ExtensionContext> m_extensionContext;
    std::shared_ptr<UserSettings> m_userSettings;
    std::shared_ptr<Client> m_client;
    QPointer<QWidget> m_container;
};
