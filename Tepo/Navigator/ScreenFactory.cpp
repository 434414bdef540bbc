#include "Tepo/Navigator/ScreenFactory.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/NavigationController.h"
#include "Tepo/Navigator/AppNavigator.h"
#include "Tepo/Helper/NavigateBackShortcut.h"
#include "Tepo/ViewController/ListViewController.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoUIKit/Helper/ComposeNavigatorProtocol.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Until the item navigator lands: links open in the browser, the sign-in
// screen opens from the window; everything else does nothing.
class StandInItemNavigator : public ItemNavigatorProtocol {
public:
    explicit StandInItemNavigator(AppNavigator *appNavigator) : m_appNavigator(appNavigator) {}
    void open(const QUrl &url) override
    {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
            QDesktopServices::openUrl(url);
    }
    void open(const Author &) override {}
    void open(const QString &) override {}
    void openFollowing(const Author &) override {}
    void openConversation(const std::shared_ptr<Item> &) override {}
    void openMedia(const QList<Media> &, int) override {}
    void reply(const std::shared_ptr<Item> &) override {}
    void share(const std::shared_ptr<Item> &, QWidget *) override {}
    void showLinks(const Links &, const QString &, QWidget *) override {}
    void showMoreActions(const std::shared_ptr<Item> &, QWidget *) override {}
    void showDiscoverCategories(const QList<DiscoveryCategory> &, QWidget *) override {}
    void showLogin() override
    {
        if (m_appNavigator)
            m_appNavigator->showLogin();
    }

private:
    QPointer<AppNavigator> m_appNavigator;
};

class StandInComposeNavigator : public ComposeNavigatorProtocol {
public:
    void openLinkInsertion(LinkCompletion) override {}
    void openImageInsertion(QWidget *, ImageInsertion, ImageUpload) override {}
    void openGallery(const std::shared_ptr<GalleryDataSource> &) override {}
};

// Until the settings screen lands: its title and the sign-out button.
class StandInSettingsViewController : public ViewController {
public:
    StandInSettingsViewController(ViewController *presenter, AppNavigator *appNavigator)
        : m_presenter(presenter), m_appNavigator(appNavigator)
    {
        setTitle(StringTable::mainTable().text(QStringLiteral("SETTINGSVIEWCONTROLLER_TITLE")));
        setModalPresentationStyle(ModalPresentationStyle::formSheet);
    }

protected:
    void loadView() override
    {
        auto *root = new QWidget;
        root->setObjectName(QStringLiteral("SettingsView"));
        root->setAccessibleName(title());
        auto *layout = new QVBoxLayout(root);
        auto *heading = new QLabel(title(), root);
        heading->setTextFormat(Qt::PlainText);
        auto *done =
            new QPushButton(StringTable::mainTable().text(QStringLiteral("SETTINGSVIEWCONTROLLER_DONE_TITLE")), root);
        done->setObjectName(QStringLiteral("doneButton"));
        auto *logout =
            new QPushButton(StringTable::mainTable().text(QStringLiteral("SETTINGSVIEWCONTROLLER_LOGOUT_TITLE")), root);
        logout->setObjectName(QStringLiteral("logoutButton"));
        layout->addWidget(heading);
        layout->addWidget(logout);
        layout->addStretch(1);
        layout->addWidget(done);
        QPointer<ViewController> presenter(m_presenter);
        QPointer<AppNavigator> navigator(m_appNavigator);
        QObject::connect(done, &QPushButton::clicked, root, [presenter] {
            if (presenter)
                presenter->dismiss(true);
        });
        QObject::connect(logout, &QPushButton::clicked, root, [presenter, navigator] {
            if (presenter)
                presenter->dismiss(true);
            if (navigator)
                navigator->logout();
        });
        setView(root);
    }

private:
    QPointer<ViewController> m_presenter;
    QPointer<AppNavigator> m_appNavigator;
};

} // namespace

namespace ScreenFactory {

ViewController *makeListViewController(std::shared_ptr<ListViewModel> viewModel,
                                       std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                       NotificationCenter &notificationCenter)
{
    auto *list = new ListViewController(std::move(viewModel), std::move(itemNavigator), notificationCenter);
    setupNavigateBackShortcut(list, notificationCenter);
    return list;
}

std::shared_ptr<ItemNavigatorProtocol> makeItemNavigator(NavigationController *, std::shared_ptr<UserSettings>,
                                                         AppNavigator *appNavigator, NotificationCenter &)
{
    return std::make_shared<StandInItemNavigator>(appNavigator);
}

std::shared_ptr<ComposeNavigatorProtocol> makeComposeNavigator(NavigationController *,
                                                               std::shared_ptr<ComposeViewModel>)
{
    return std::make_shared<StandInComposeNavigator>();
}

ViewController *makeSettingsViewController(ViewController *presenter, AppNavigator *appNavigator,
                                           std::shared_ptr<UserSettings>)
{
    return new StandInSettingsViewController(presenter, appNavigator);
}

} // namespace ScreenFactory
