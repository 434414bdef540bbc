/*
 * Runs one window: it fills it with the tabs or with a compose screen, presents sheets over it and
 * carries it through sign-in and sign-out. A sign-in goes through startLogin to the sign-in model,
 * whose callback comes back to didLogin. Both didLogin and logout post notifications by which the
 * navigators of other windows catch up, while the poster skips its own. The tab bar and the
 * sidebar model report to each other through callbacks set in the constructor.
 */
#include "Tepo/Navigator/AppNavigator.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/HostingController.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowScene.h"
#include "Tepo/Helper/CatalystToolbar.h"
#include "Tepo/Helper/MainMenuKeyCommand.h"
#include "Tepo/Navigator/ScreenFactory.h"
#include "Tepo/ViewController/LoginView.h"
#include "Tepo/ViewController/LoginViewModel.h"
#include "Tepo/ViewController/TabBarViewController.h"
#include "Tepo/ViewController/VerticalTabViewModel.h"
#include "Tepo/ViewController/VerticalTabsSplitViewController.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/ViewController/ComposeViewController.h"

#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace {

// The program shows one sign-in-link confirmation at a time, whichever window
// it is in: a link that arrives while it shows takes the place of the one it
// asks about (the last link wins), so links handed over by the hundred make
// no pile of dialogs.
QPointer<QMessageBox> &shownLoginLinkConfirmation()
{
    // Static, so all navigators share it; the QPointer turns null by itself once the dialog is
    // deleted.
    static QPointer<QMessageBox> box;
    return box;
}

// The dynamic property under which the dialog carries its link, so that a newer link can replace
// it while the question is open.
const char *const loginLinkProperty = "loginLink";

} // namespace

AppNavigator::AppNavigator(Window *window, WindowScene *scene, std::shared_ptr<UserSettings> userSettings,
                           Device &device, NotificationCenter &notificationCenter, QObject *parent)
    : QObject(parent),
      m_loginViewModel(std::make_shared<LoginViewModel>(UserSettings::shared(), URLSessionClient::shared())),
      m_catalystToolbar(new CatalystToolbar(this)), m_device(device), m_notificationCenter(notificationCenter)
{
    m_window = window;
    m_scene = scene;
    m_userSettings = std::move(userSettings);
    m_verticalTabViewModel = new VerticalTabViewModel(m_userSettings, this);

    // The callbacks below are stored in objects that may outlive this navigator, so each checks
    // this pointer before it acts.
    QPointer<AppNavigator> self(this);
    m_loginViewModel->didLogin = [self](const LoginInformation &) {
        if (self)
            self->didLogin();
    };
    m_loginViewModel->didDismiss = [self] {
        if (self && self->m_loginViewController)
            self->m_loginViewController->dismiss(true);
    };
    // This call already creates the tab bar controller, so m_userSettings must be set before it.
    // The callback carries a switch made by command over to the sidebar; didSelectIndex below
    // carries a sidebar choice to the tabs.
    tabBarViewController()->didSwitchToIndexByCommand = [self](int index) {
        if (self)
            self->syncVerticalTab(index);
    };
    m_verticalTabViewModel->didSelectIndex = [self](int index) {
        if (self)
            self->selectTab(index);
    };
    m_catalystToolbar->setDelegate(this);

    // False for a notification this navigator posted itself, and also once the navigator is gone,
    // so the observers need no null check of their own.
    const auto fromElsewhere = [self](const Notification &notification) {
        return self && notification.object.value<QObject *>() != self.data();
    };
    // Comes while the old account is still stored, which is what rebuildTabs reads.
    m_observers.append(m_notificationCenter.addObserver(accountWillSignOutNotification, {},
                                                        [self, fromElsewhere](const Notification &notification) {
                                                            if (fromElsewhere(notification))
                                                                self->rebuildTabs();
                                                        }));
    m_observers.append(m_notificationCenter.addObserver(accountDidChangeNotification, {},
                                                        [self, fromElsewhere](const Notification &notification) {
                                                            if (fromElsewhere(notification))
                                                                self->accountChangedElsewhere();
                                                        }));
    // The compose screen says so on the default centre; the window it was
    // in (the active one) confirms the post.
    m_observers.append(NotificationCenter::defaultCenter().addObserver(
        ComposeViewController::didPostNotificationName(), {}, [self](const Notification &) {
            if (!self)
                return;
            // When no main window can be found, every navigator that still has a window shows the
            // message, so the confirmation is not lost.
            QWidget *active = MainMenuKeyCommands::activeWindow();
            if (!active || active == self->m_scene)
                self->showPostedStatus();
        }));
}

void AppNavigator::showPostedStatus()
{
    if (!m_scene)
        return;
    // Looks for an existing bar first, so that the messageChanged connection is made once and not
    // again for each post.
    QStatusBar *bar = m_scene->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar) {
        bar = m_scene->statusBar();
        // Shown only while it says something.
        connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString &message) {
            if (message.isEmpty())
                bar->hide();
        });
    }
    // The bar hid itself when the previous message ran out, so it has to be shown again each time.
    bar->show();
    bar->showMessage(StringTable::mainTable().text(QStringLiteral("APPNAVIGATOR_POSTED_STATUS")),
                     postedStatusMilliseconds);
}

AppNavigator::~AppNavigator()
{
    // The view model outlives this window's screens only through requests
    // still running; they must not call back into a window that has gone.
    m_loginViewModel->didLogin = [](const LoginInformation &) {};
    // Lambdas that do nothing, rather than empty functions, keep both callbacks callable for a
    // request that ends late.
    m_loginViewModel->didDismiss = [] {};
}

TabBarViewController *AppNavigator::tabBarViewController()
{
    // Made on first use with this navigator as its parent; setupMainWindow gives it up to the
    // window.
    if (!m_tabBarViewController)
        m_tabBarViewController =
            new TabBarViewController(m_userSettings, this, NotificationCenter::defaultCenter(), this);
    return m_tabBarViewController;
}

HostingController *AppNavigator::loginViewController()
{
    if (!m_loginViewController) {
        // The view's factory shares ownership of the model and does not touch the navigator. As
        // the model is kept apart from the screen, a mail sign-in still waiting for its link
        // survives the closing of the sheet.
        std::shared_ptr<LoginViewModel> model = m_loginViewModel;
        m_loginViewController = new HostingController([model] { return new LoginView(model); });
        m_loginViewController->setObjectName(QStringLiteral("LoginViewController"));
        m_loginViewController->setModalPresentationStyle(ViewController::ModalPresentationStyle::formSheet);
        m_loginViewController->setPreferredContentSize(QSize(460, 240));
        m_loginViewController->setSheetFitsContent(true);
    }
    return m_loginViewController;
}

void AppNavigator::setupMainWindow()
{
    TabBarViewController *tabs = tabBarViewController();
    if (m_device.userInterfaceIdiom() != Device::UserInterfaceIdiom::phone) {
        // Releases the controller from this navigator before the split controller takes it. In a
        // compose-only window that never happens, and the navigator keeps it as a child.
        tabs->setParent(nullptr);
        m_window->setRootViewController(new VerticalTabsSplitViewController(m_verticalTabViewModel, tabs));
    } else {
        tabs->setParent(nullptr);
        m_window->setRootViewController(tabs);
    }
    if (m_scene && m_scene->hasTitlebar()) {
        auto *toolbar = new Toolbar(CatalystToolbar::mainToolbarIdentifier);
        toolbar->setDelegate(m_catalystToolbar);
        m_scene->setToolbar(toolbar);
        m_scene->setTitleHidden(true);
    }
    // Signed out, the window opens on the discover tab. It is searched for by kind because its
    // position depends on the list of types; without such a tab the selection stays as it was.
    if (!m_userSettings->loggedIn()) {
        const QList<ListType> types = tabs->types();
        for (int i = 0; i < types.size(); ++i) {
            if (types.at(i).kind() == ListType::Kind::discover) {
                tabs->select(i);
                break;
            }
        }
    }
    // Must follow setToolbar, since it looks for the Compose button in the scene's current
    // toolbar.
    updateComposeEntries();
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Highlight, Color::main());
    m_window->setPalette(palette);
    // Shown last, so the window appears with its content, toolbar and colours in place.
    if (m_scene)
        m_scene->makeKeyAndVisible();
}

void AppNavigator::setupComposeWindow()
{
    NavigationController *compose = makeComposeViewController();
    compose->setNavigationBarHidden(true);
    m_window->setRootViewController(compose);
    if (m_scene && m_scene->hasTitlebar()) {
        // The compose screen's own minimum must not hold the window above its limit.
        m_window->setMinimumSize(1, 1);
        // The 600 by 520 that makeComposeViewController prefers is meant for a sheet; as a window
        // of its own the scene is limited to 300 by 250.
        m_scene->setMaximumSceneSize(composeWindowMaximumSize);
        auto *toolbar = new Toolbar(CatalystToolbar::composeToolbarIdentifier);
        toolbar->setDelegate(m_catalystToolbar);
        m_scene->setToolbar(toolbar);
        m_scene->setTitleHidden(true);
    }
    updateComposeEntries();
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Highlight, Color::main());
    m_window->setPalette(palette);
    if (m_scene)
        m_scene->makeKeyAndVisible();
}

bool AppNavigator::present(ViewController *presenter, ViewController *screen)
{
    if (!screen)
        return false;
    // Does not load the presenter's view: a presenter that was never shown counts as not visible.
    QWidget *view = presenter ? presenter->viewIfLoaded() : nullptr;
    if (!view || !view->isVisible() || !view->window()->isVisible() || presenter->presentedViewController()) {
        // Ownership of the screen passes to this function in every case, so callers must not use
        // it after a false result. If it was the sign-in screen, m_loginViewController becomes
        // null and the next showLogin makes a new one.
        delete screen;
        return false;
    }
    presenter->present(screen, true);
    return true;
}

NavigationController *AppNavigator::makeComposeViewController()
{
    // Created first because the item navigator and the compose navigator both need it.
    auto *navigation = new NavigationController;
    // An empty post starts a new one. The compose navigator and the screen share this view model,
    // so both work on the same draft.
    auto viewModel = std::make_shared<ComposeViewModel>(ComposeViewModel::Post{}, UserSettings::shared(),
                                                        URLSessionClient::shared());
    auto itemNavigator =
        ScreenFactory::makeItemNavigator(navigation, UserSettings::shared(), this, m_notificationCenter);
    auto composeNavigator = ScreenFactory::makeComposeNavigator(navigation, viewModel);
    auto *compose = new ComposeViewController(viewModel, composeNavigator, itemNavigator);
    navigation->setViewControllers({compose});
    navigation->setModalPresentationStyle(ViewController::ModalPresentationStyle::formSheet);
    navigation->setPreferredContentSize(QSize(600, 520));
    return navigation;
}

std::shared_ptr<ItemNavigatorProtocol> AppNavigator::makeItemNavigator(NavigationController *navigationController)
{
    return ScreenFactory::makeItemNavigator(navigationController, m_userSettings, this, m_notificationCenter);
}

ViewController *AppNavigator::makeListViewController(std::shared_ptr<ListViewModel> viewModel,
                                                     std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                                     NotificationCenter &notificationCenter)
{
    return ScreenFactory::makeListViewController(std::move(viewModel), std::move(itemNavigator), notificationCenter);
}

void AppNavigator::showCompose()
{
    // Checked before the screen is built, so nothing has to be thrown away.
    if (!m_userSettings->loggedIn())
        return;
    present(tabBarViewController(), makeComposeViewController());
}

void AppNavigator::showSettings(ViewController *from)
{
    // `from` is both handed to the factory and used as the presenter; when it cannot present, the
    // new settings screen is deleted.
    present(from, ScreenFactory::makeSettingsViewController(from, this, m_userSettings));
}

namespace {

// The screen that `screen` or a screen inside it presents, or null.
ViewController *presentedInside(ViewController *screen)
{
    if (ViewController *presented = screen->presentedViewController())
        return presented;
    // A sheet may hang on a nested child: showCompose presents over the tab bar controller, which
    // lies inside the split controller on anything but a phone, so asking the root alone would
    // miss it.
    for (ViewController *child : screen->childViewControllers()) {
        if (ViewController *presented = presentedInside(child))
            return presented;
    }
    return nullptr;
}

} // namespace

void AppNavigator::showLogin()
{
    if (!m_window || !m_window->rootViewController())
        return;
    // The sign-in screen is already up, so a second request changes nothing.
    if (m_loginViewController && m_loginViewController->presentingViewController())
        return;
    // Over whatever the window shows on top (a compose sheet whose post was
    // refused, say), so that screen and its draft stay behind the sign-in.
    ViewController *top = m_window->rootViewController();
    // Climbs one presentation at a time: with a compose sheet over the tabs, the first round moves
    // from the root to the sheet and the second finds nothing more. The loop therefore ends on a
    // screen that presents nothing, as present() requires.
    while (ViewController *presented = presentedInside(top))
        top = presented;
    present(top, loginViewController());
}

void AppNavigator::logout()
{
    // The order matters here. This post and the rebuild need the old name still stored, while
    // reshowSelectedTab and updateComposeEntries must see the account gone.
    m_notificationCenter.post(accountWillSignOutNotification, QVariant::fromValue<QObject *>(this));
    rebuildTabs();
    Item::deleteAllCached();
    m_userSettings->logout();
    reshowSelectedTab();
    updateComposeEntries();
    // Other navigators now find loggedIn() false and only show their selected tab anew, having
    // rebuilt their tabs at the first post.
    m_notificationCenter.post(accountDidChangeNotification, QVariant::fromValue<QObject *>(this));
}

void AppNavigator::rebuildTabs()
{
    TabBarViewController *tabs = tabBarViewController();
    // The types follow the account stored at this moment, so a sign-out calls this before the
    // settings are cleared. They are set before the controllers are set up again.
    tabs->setTypes(ListType::standardTabs(*tabs->userSettings()));
    tabs->setupViewControllers();
}

void AppNavigator::reshowSelectedTab()
{
    // The tab on screen was built while the account was still stored; shown
    // anew it asks for a sign-in at once instead of going on with the old
    // account's posts.
    TabBarViewController *tabs = tabBarViewController();
    // Plays a disappearance and an appearance without animation, each begin matched by its end. A
    // tab that is not on screen is skipped, as it gets its appearance when it is next shown.
    if (ViewController *current = tabs->selectedViewController(); current && current->isAppeared()) {
        current->beginAppearanceTransition(false, false);
        current->endAppearanceTransition();
        current->beginAppearanceTransition(true, false);
        current->endAppearanceTransition();
    }
}

void AppNavigator::updateComposeEntries()
{
    if (!m_scene)
        return;
    const bool enabled = m_userSettings->loggedIn();
    if (Toolbar *toolbar = m_scene->toolbar()) {
        for (ToolbarItem *item : toolbar->items()) {
            // Items of the toolbar that have no button are passed over.
            if (item->itemIdentifier() == CatalystToolbar::composeIdentifier && item->button())
                item->button()->setEnabled(enabled);
        }
    }
    // The menu's New Post entry is found by its object name, which is the command's action string.
    const QString newPost = MainMenuKeyCommands::keyCommandInfo(MainMenuKeyCommand::compose).action;
    for (QAction *action : m_scene->menuBar()->findChildren<QAction *>(newPost))
        action->setEnabled(enabled);
}

void AppNavigator::accountChangedElsewhere()
{
    if (m_userSettings->loggedIn()) {
        // Another window has signed in, so a sign-in sheet still open here has nothing left to
        // ask.
        if (m_loginViewController && m_loginViewController->presentingViewController())
            m_loginViewController->dismiss(true);
        rebuildTabs();
    } else {
        // The tabs were rebuilt when the sign-out began.
        reshowSelectedTab();
    }
    updateComposeEntries();
}

bool AppNavigator::isWaitingForLoginLink() const
{
    return m_loginViewModel->isMailSignInPending();
}

void AppNavigator::startLogin(const QString &loginString)
{
    // Takes an address as well as a token; the model gets the string first and then acts on it in
    // login().
    m_loginViewModel->setLoginString(loginString);
    m_loginViewModel->login();
}

void AppNavigator::handleLoginURL(const QString &absoluteString)
{
    QString rest = absoluteString;
    rest.remove(QStringLiteral("tepo://"));
    // An address asks for a new mail; that switches no account.
    if (rest.contains(QLatin1Char('@')) || isWaitingForLoginLink()) {
        startLogin(rest);
        return;
    }
    // A link from anywhere else must not switch the account unasked.
    // (An answered one is hidden at once and deleted later.)
    if (QMessageBox *shown = shownLoginLinkConfirmation(); shown && shown->isVisible()) {
        // The dialog may belong to another window. Its own navigator then does the signing in,
        // with this newer link, because the click handler reads the property only when the button
        // is pressed.
        shown->setProperty(loginLinkProperty, rest);
        // Its window was just brought forward for the link; the question
        // stays in front of it.
        shown->raise();
        shown->activateWindow();
        return;
    }
    // The cast gives both branches one type, QWidget pointer; the plain window is the parent when
    // the scene is gone.
    QWidget *parent = m_scene ? static_cast<QWidget *>(m_scene) : m_window.data();
    auto *box = new QMessageBox(
        QMessageBox::Question, StringTable::mainTable().text(QStringLiteral("APPNAVIGATOR_LOGINLINK_TITLE")),
        StringTable::mainTable().text(QStringLiteral("APPNAVIGATOR_LOGINLINK_MESSAGE")), QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("loginLinkConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks only the window that asks; the others stay usable.
    box->setWindowModality(Qt::WindowModal);
    // Kept so that the click handler can tell this button from the one that cancels.
    QPushButton *signIn = box->addButton(StringTable::mainTable().text(QStringLiteral("APPNAVIGATOR_LOGINLINK_SIGNIN")),
                                         QMessageBox::AcceptRole);
    // Return keeps the account: switching takes a deliberate choice.
    box->setDefaultButton(
        box->addButton(StringTable::mainTable().text(QStringLiteral("ITEMNAVIGATOR_MOREALERT_CANCELACTION")),
                       QMessageBox::RejectRole));
    box->setProperty(loginLinkProperty, rest);
    // Recorded before the dialog opens, so that the next link finds it and opens no second one.
    shownLoginLinkConfirmation() = box;
    QPointer<AppNavigator> self(this);
    // With this navigator as the context object, the connection ends when the navigator is
    // destroyed. The link is not captured here, since a later one may have replaced it by the time
    // of the click.
    connect(box, &QMessageBox::buttonClicked, this, [self, signIn, box](QAbstractButton *button) {
        if (self && button == signIn)
            self->startLogin(box->property(loginLinkProperty).toString());
    });
    // open() returns at once without waiting for an answer, so the signal below goes out while the
    // question is showing.
    box->open();
    Q_EMIT loginLinkConfirmationShown();
}

void AppNavigator::didLogin()
{
    if (m_loginViewController)
        m_loginViewController->dismiss(true);
    rebuildTabs();
    updateComposeEntries();
    // The other windows rebuild their tabs on this; here that is already done, and fromElsewhere
    // filters the notification out.
    m_notificationCenter.post(accountDidChangeNotification, QVariant::fromValue<QObject *>(this));
}

void AppNavigator::syncVerticalTab(int toIndex)
{
    const QList<HorizontalTab> tabs = m_verticalTabViewModel->tabs();
    // An index with no matching sidebar tab leaves the selection alone: with five tabs, 0 to 4 are
    // accepted.
    if (toIndex < 0 || toIndex >= tabs.size())
        return;
    m_verticalTabViewModel->setSelectedTab(tabs.at(toIndex));
}

void AppNavigator::selectTab(int atIndex)
{
    // The index is passed on unchanged, so the sidebar and the tab bar must list their tabs in the
    // same order.
    tabBarViewController()->select(atIndex);
}
