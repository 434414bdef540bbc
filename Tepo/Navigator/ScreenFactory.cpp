#include "Tepo/Navigator/ScreenFactory.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/URLOpener.h"
#include "Tepo/Helper/NavigateBackShortcut.h"
#include "Tepo/Navigator/AppNavigator.h"
#include "Tepo/Navigator/ComposeNavigator.h"
#include "Tepo/Navigator/ItemNavigator.h"
#include "Tepo/ViewController/ListViewController.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoUIKit/Helper/ComposeNavigatorProtocol.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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

std::shared_ptr<ItemNavigatorProtocol> makeItemNavigator(NavigationController *navigationController,
                                                         std::shared_ptr<UserSettings> userSettings,
                                                         AppNavigator *appNavigator,
                                                         NotificationCenter &notificationCenter)
{
    return std::make_shared<ItemNavigator>(navigationController, std::move(userSettings), appNavigator,
                                           URLOpener::shared(), notificationCenter);
}

std::shared_ptr<ComposeNavigatorProtocol> makeComposeNavigator(NavigationController *navigationController,
                                                               std::shared_ptr<ComposeViewModel> viewModel)
{
    return std::make_shared<ComposeNavigator>(navigationController, std::move(viewModel));
}

ViewController *makeSettingsViewController(ViewController *presenter, AppNavigator *appNavigator,
                                           std::shared_ptr<UserSettings>)
{
    return new StandInSettingsViewController(presenter, appNavigator);
}

} // namespace ScreenFactory
