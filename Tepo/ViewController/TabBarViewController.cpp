/*
 * Builds one navigation stack for each standard list type and lets taps, menu notifications and
 * number keys move between them. makeTab() wires a list to its model, item navigator and bar
 * buttons; setupViewControllers() installs the results and can run again to rebuild them.
 * Positions in m_types and in the tab bar must agree, because key commands turn a number straight
 * into a tab index. Compose, settings and list screens come from the app navigator, which is
 * looked up at each use and may be absent.
 */
#include "Tepo/ViewController/TabBarViewController.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarItem.h"
#include "Tepo/Helper/MainMenuKeyCommand.h"
#include "Tepo/Helper/ScrollToTop.h"
#include "Tepo/ViewController/AppNavigatorProtocol.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/ViewModel/ListViewModel.h"

TabBarViewController::TabBarViewController(std::shared_ptr<UserSettings> userSettings, QObject *appNavigator,
                                           NotificationCenter &notificationCenter, QObject *parent)
    : TabBarController(parent), m_userSettings(std::move(userSettings)), m_appNavigator(appNavigator),
      m_notificationCenter(notificationCenter), m_types(ListType::standardTabs(*m_userSettings))
{
    setObjectName(QStringLiteral("TabBarViewController"));
    setupViewControllers();
}

void TabBarViewController::viewDidLoad()
{
    Responder::attach(view(), this);
    // The palette is a copy, so the changed colour takes effect only once it is set back on the
    // view; child widgets then inherit it.
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Highlight, Color::main());
    view()->setPalette(palette);
}

// The navigator is stored as a plain QObject and cast to its interface on every call. The result
// is null when there is no object or it lacks the interface, so callers test it before use.
AppNavigatorProtocol *TabBarViewController::appNavigator() const
{
    return dynamic_cast<AppNavigatorProtocol *>(m_appNavigator.data());
}

// Makes the stack for one list type. The navigation controller comes first because the item
// navigator is created for it, and the list in turn needs the item navigator.
ViewController *TabBarViewController::makeTab(const ListType &type)
{
    auto viewModel = std::make_shared<ListViewModel>(type, m_userSettings);
    auto *navigation = new NavigationController;
    AppNavigatorProtocol *navigator = appNavigator();
    auto itemNavigator = navigator ? navigator->makeItemNavigator(navigation) : nullptr;
    // Without an app navigator an empty screen takes the list's place. The tab still exists, so
    // the indexes keep matching m_types.
    ViewController *list =
        navigator ? navigator->makeListViewController(viewModel, itemNavigator, NotificationCenter::defaultCenter())
                  : new ViewController;
    // Loading the view now makes the list observe its notifications before it is ever shown.
    list->loadViewIfNeeded();
    navigation->setViewControllers({list});

    TabBarItem *item = TabBarItem::of(navigation);
    item->setTitle(type.tabTitle().value_or(QString()));
    item->setImage(type.image().value_or(QIcon()));

    QPointer<TabBarViewController> self(this);
    auto *compose = new BarButtonItem(Image::systemName(QStringLiteral("square.and.pencil")).icon(),
                                      QStringLiteral("Compose"), list);
    connect(compose, &BarButtonItem::triggered, this, [self] {
        if (self)
            self->showComposeViewController();
    });
    list->navigationItem()->setRightBarButtonItem(compose);
    // The left button depends on the list: the home timeline gets photos, the profile gets
    // settings, and other kinds have none.
    if (type.kind() == ListType::Kind::timeline) {
        auto *photos =
            new BarButtonItem(Image::systemName(QStringLiteral("photo")).icon(), ListType::photos().title(), list);
        connect(photos, &BarButtonItem::triggered, this, [self] {
            if (self)
                self->showPhotosTimeline();
        });
        list->navigationItem()->setLeftBarButtonItem(photos);
    } else if (type.kind() == ListType::Kind::username) {
        auto *settings =
            new BarButtonItem(Image::systemName(QStringLiteral("gear")).icon(), QStringLiteral("Settings"), list);
        connect(settings, &BarButtonItem::triggered, this, [self] {
            if (self)
                self->showSettingsViewController();
        });
        list->navigationItem()->setLeftBarButtonItem(settings);
    }
    return navigation;
}

// Builds a tab for every entry of m_types and replaces the present ones. The focus is examined
// before the replacement, since afterwards the focused widget may be gone.
void TabBarViewController::setupViewControllers()
{
    // A rebuild (after signing in or out) deletes the widget with the focus.
    QWidget *view = viewIfLoaded();
    QWidget *focus = view ? view->window()->focusWidget() : nullptr;
    // A visible view with no focus widget in its window counts as having had the focus. If a
    // widget outside this view holds it, the rebuild leaves it there.
    const bool hadFocus = view && view->isVisible() && (!focus || view->isAncestorOf(focus));
    QList<ViewController *> tabs;
    for (const ListType &type : std::as_const(m_types))
        tabs.append(makeTab(type));
    setViewControllers(tabs, false);
    // Choosing the first tab right after a build thus counts as choosing it again and scrolls its
    // list up. value(0) gives null instead of failing when there are no tabs.
    m_previousViewController = tabs.value(0);
    if (hadFocus)
        focusSelectedTab();

    // Observers are added on the first build only. They refer to this controller and not to its
    // tabs, so they outlast a rebuild; adding them again would open compose twice for one command.
    if (m_observers.isEmpty()) {
        QPointer<TabBarViewController> self(this);
        m_observers.append(
            m_notificationCenter.addObserver(MainMenuKeyCommands::mainMenuCompose, {}, [self](const Notification &n) {
                if (self && MainMenuKeyCommands::isMeantFor(n, self->viewIfLoaded()))
                    self->showComposeViewController();
            }));
        m_observers.append(
            m_notificationCenter.addObserver(MainMenuKeyCommands::mainMenuSettings, {}, [self](const Notification &n) {
                if (self && MainMenuKeyCommands::isMeantFor(n, self->viewIfLoaded()))
                    self->showSettingsViewController();
            }));
        m_observers.append(m_notificationCenter.addObserver(
            MainMenuKeyCommands::mainMenuTabChange, {}, [self](const Notification &notification) {
                // The chosen command travels in the notification's object. The type is tested
                // first because value() would otherwise yield a default-constructed command.
                if (self && notification.object.canConvert<KeyCommand>() &&
                    MainMenuKeyCommands::isMeantFor(notification, self->viewIfLoaded()))
                    self->selectType(notification.object.value<KeyCommand>());
            }));
    }
}

// Scrolls the bottom screen of a tab's stack, not a screen pushed above it. A null tab, an empty
// stack or a root that does not implement ScrollToTop is passed over.
void TabBarViewController::scrollRootToTop(ViewController *tab)
{
    auto *navigation = qobject_cast<NavigationController *>(tab);
    if (!navigation || navigation->viewControllers().isEmpty())
        return;
    if (auto *root = dynamic_cast<ScrollToTop *>(navigation->viewControllers().first()))
        root->scrollToTop();
}

// Choosing the tab on screen scrolls its list; another index switches to it. With tab 2 selected,
// select(2) scrolls and select(0) switches. Both end with the focus in the list.
void TabBarViewController::select(int index)
{
    if (index == selectedIndex())
        scrollRootToTop(selectedViewController());
    else
        setSelectedIndex(index);
    focusSelectedTab();
}

void TabBarViewController::viewDidAppear(bool animated)
{
    TabBarController::viewDidAppear(animated);
    // The window opens with the focus in the list on screen.
    if (!m_appearedOnce) {
        // Set once and not cleared here, so later appearances leave the focus where it was.
        m_appearedOnce = true;
        focusSelectedTab();
    }
}

void TabBarViewController::focusSelectedTab()
{
    // While something is presented over the tabs the focus stays put, so typing does not land in a
    // list underneath.
    if (ViewController *tab = selectedViewController(); tab && !isCoveredByPresentation())
        tab->focusPreferredWidget();
}

void TabBarViewController::didSelect(ViewController *screen)
{
    // The comparison must precede the update below: going from A to B merely records B, and
    // choosing B once more scrolls it to the top.
    if (screen == m_previousViewController)
        scrollRootToTop(screen);
    m_previousViewController = screen;
}

void TabBarViewController::showComposeViewController()
{
    if (AppNavigatorProtocol *navigator = appNavigator())
        navigator->showCompose();
}

void TabBarViewController::showSettingsViewController()
{
    if (AppNavigatorProtocol *navigator = appNavigator())
        navigator->showSettings(this);
}

// Pushes a fresh photos list onto the selected tab's stack. The item navigator is made for that
// same stack, and nothing happens if the tab is not a navigation controller or there is no app
// navigator.
void TabBarViewController::showPhotosTimeline()
{
    auto *navigation = qobject_cast<NavigationController *>(selectedViewController());
    AppNavigatorProtocol *navigator = appNavigator();
    if (!navigation || !navigator)
        return;
    auto viewModel = std::make_shared<ListViewModel>(ListType::photos(), m_userSettings);
    auto itemNavigator = navigator->makeItemNavigator(navigation);
    ViewController *list =
        navigator->makeListViewController(viewModel, itemNavigator, NotificationCenter::defaultCenter());
    navigation->pushViewController(list, true);
}

// Switches to the tab whose one-based number is the command's input. With five types, "3" selects
// index 2, while "0", "6" and "x" are ignored.
void TabBarViewController::selectType(const KeyCommand &sender)
{
    if (sender.input().isEmpty())
        return;
    bool ok = false;
    const int number = sender.input().toInt(&ok);
    if (!ok || number < 1 || number > m_types.size())
        return;
    setSelectedIndex(number - 1);
    focusSelectedTab();
    // Reports the index read back after the switch, not the one asked for.
    didSwitchToIndexByCommand(selectedIndex());
}

QList<KeyCommand> TabBarViewController::keyCommands() const
{
    QList<KeyCommand> commands;
    // The method is const but the handlers change the selection, hence the cast. The guarded
    // pointer turns null with this controller, so a command kept longer does nothing.
    QPointer<TabBarViewController> self(const_cast<TabBarViewController *>(this));
    for (int i = 0; i < m_types.size(); ++i) {
        const ListType &type = m_types.at(i);
        // The input is the position plus one, which selectType() parses back: the first type gets
        // "1" and returns to index 0. The handler reads the number from the command it is passed,
        // so it need not capture i.
        KeyCommand command(QString::number(i + 1), Qt::ControlModifier, [self](const KeyCommand &chosen) {
            if (self)
                self->selectType(chosen);
        });
        // A type without a tab title falls back to its full title, so the command still has a name
        // to show.
        command.setTitle(type.tabTitle().value_or(type.title()));
        command.setDiscoverabilityTitle(command.title());
        command.setActionName(QStringLiteral("selectTypeWithSender:"));
        commands.append(command);
    }
    KeyCommand compose(QStringLiteral("n"), Qt::ControlModifier, [self](const KeyCommand &) {
        if (self)
            self->showComposeViewController();
    });
    compose.setTitle(QStringLiteral("Compose"));
    compose.setDiscoverabilityTitle(QStringLiteral("Compose"));
    compose.setActionName(QStringLiteral("showComposeViewController"));
    commands.append(compose);
    KeyCommand settings(QStringLiteral(","), Qt::ControlModifier, [self](const KeyCommand &) {
        if (self)
            self->showSettingsViewController();
    });
    settings.setTitle(QStringLiteral("Settings"));
    settings.setDiscoverabilityTitle(QStringLiteral("Settings"));
    settings.setActionName(QStringLiteral("showSettingsViewController"));
    commands.append(settings);
    return commands;
}
