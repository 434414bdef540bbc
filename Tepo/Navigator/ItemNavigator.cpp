/*
 * Routes taps either onto the tab's navigation stack or into something presented over it. Pushes
 * need only a live navigation controller, while the gallery, the reply screen, the share menu and
 * the sheets first ask presenter() and give up when it answers null. Profiles, conversations and
 * discover categories meet in pushList(), which builds a new view model on the shared network
 * client and hands the new screen the navigator its own taps will use. List screens own their
 * navigator, yet the navigator points back at the stack only weakly, so the two do not keep each
 * other alive.
 */
#include "Tepo/Navigator/ItemNavigator.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/AlertController.h"
#include "Tepo/Helper/NavigateBackShortcut.h"
#include "Tepo/Navigator/AppNavigator.h"
#include "Tepo/Navigator/ComposeNavigator.h"
#include "Tepo/Navigator/MediaGalleryFactory.h"
#include "Tepo/Navigator/ScreenFactory.h"
#include "Tepo/Settings/MuteView.h"
#include "Tepo/Settings/MuteViewModel.h"
#include "Tepo/ViewController/UserListView.h"
#include "Tepo/ViewController/UserListViewModel.h"
#include "Tepo/ViewController/VerticalTabAwareHostingController.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/AuthorEndpoints.h"
#include "TepoKit/Network/DiscoveryCategoryStore.h"
#include "TepoKit/Network/ServiceAddress.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"
#include "TepoKit/ViewModel/GalleryDataSource.h"
#include "TepoKit/ViewModel/ListViewModel.h"
// Before the compose screen, whose header reaches into its accessory bar.
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/ViewController/ComposeViewController.h"

namespace {

QString localized(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

} // namespace

// The notification center is kept as a reference, so it must outlive this navigator, the screens
// that are given it and the navigators made for discover categories.
ItemNavigator::ItemNavigator(NavigationController *navigationController, std::shared_ptr<UserSettings> userSettings,
                             AppNavigator *appNavigator, std::shared_ptr<URLOpener> application,
                             NotificationCenter &notificationCenter)
    : m_navigationController(navigationController), m_userSettings(std::move(userSettings)),
      m_appNavigator(appNavigator), m_application(std::move(application)), m_notificationCenter(notificationCenter)
{}

ItemNavigator::~ItemNavigator() = default;

// Defined here because turning the QPointer into a plain pointer needs the complete AppNavigator
// type, which the header only forward-declares. Null once the app navigator has gone.
AppNavigator *ItemNavigator::appNavigator() const
{
    return m_appNavigator;
}

// Callers test the result before building anything, so a refused request leaves no unowned menu,
// sheet or screen behind.
NavigationController *ItemNavigator::presenter() const
{
    NavigationController *navigation = m_navigationController;
    // A view that has not been loaded counts as not showing. isVisible() is also false while an
    // ancestor widget is hidden, so a controller on a hidden page presents nothing.
    if (!navigation || !navigation->viewIfLoaded() || !navigation->viewIfLoaded()->isVisible())
        return nullptr;
    return PopupController::isPresenting(navigation) ? nullptr : navigation;
}

void ItemNavigator::open(const QUrl &url)
{
    // A link that names a user stays in the application: it goes through the QString overload and
    // ends as a pushed list.
    if (const std::optional<QString> name = username(url)) {
        open(*name);
        return;
    }
    // The opener hands on web and mail links only; a refusal goes unnoticed.
    m_application->open(url);
}

void ItemNavigator::open(const Author &author)
{
    // The pushed list shares this navigator, so taps in it push further onto the same stack.
    // shared_from_this() throws std::bad_weak_ptr if no shared_ptr owns the object, and it is
    // evaluated before pushList() checks the navigation controller.
    pushList(ListType::user(author), shared_from_this());
}

void ItemNavigator::open(const QString &username)
{
    pushList(ListType::username(username), shared_from_this());
}

void ItemNavigator::openConversation(const std::shared_ptr<Item> &item)
{
    if (item)
        pushList(ListType::conversation(item), shared_from_this());
}

// `itemNavigator` serves the taps inside the new list: this object for profiles and conversations,
// a separate navigator for a discover category. Unlike openFollowing() and mute(), this leaves the
// navigation bar as it finds it.
void ItemNavigator::pushList(const ListType &type, std::shared_ptr<ItemNavigatorProtocol> itemNavigator)
{
    if (!m_navigationController)
        return;
    const std::shared_ptr<Client> client = URLSessionClient::shared();
    auto viewModel =
        std::make_shared<ListViewModel>(type, m_userSettings, std::make_shared<DiscoveryCategoryStore>(client), client);
    // Going through the factory also gives the list its "Go back" shortcut, so none is set up
    // here.
    m_navigationController->pushViewController(
        ScreenFactory::makeListViewController(std::move(viewModel), std::move(itemNavigator), m_notificationCenter),
        true);
}

void ItemNavigator::openFollowing(const Author &author)
{
    if (!m_navigationController || !author.username || author.username->isEmpty())
        return;
    auto viewModel =
        std::make_shared<UserListViewModel>(AuthorEndpoints::followingResource(author), URLSessionClient::shared());
    // The lambda holds the navigator and the view model strongly, because it may build the view
    // after this method has returned.
    const std::shared_ptr<ItemNavigator> self = shared_from_this();
    auto *screen =
        new VerticalTabAwareHostingController([viewModel, self] { return new UserListView(viewModel, self); });
    screen->setTitle(localized("Following"));
    // The main menu's "Go back" pops it.
    setupNavigateBackShortcut(screen, m_notificationCenter);
    m_navigationController->pushViewController(screen, true);
    // Shows the bar without animation, in case the screen below had it hidden.
    m_navigationController->setNavigationBarHidden(false, false);
}

// The checks come before the settings are touched: without a navigation controller the name is not
// muted either.
void ItemNavigator::mute(const Author &author)
{
    if (!m_navigationController || !author.username || author.username->isEmpty())
        return;
    // Added before the screen is made, so the screen's first fill of its list already reads the
    // new name.
    m_userSettings->addToBlacklist(*author.username);
    auto *screen = new MuteView(std::make_shared<MuteViewModel>(m_userSettings), QString());
    // The main menu's "Go back" pops it, as it pops the other pushed screens.
    setupNavigateBackShortcut(screen, m_notificationCenter);
    m_navigationController->pushViewController(screen, true);
    m_navigationController->setNavigationBarHidden(false, false);
}

// With no media nothing appears: presentGallery() then answers false, which is not looked at here.
void ItemNavigator::openMedia(const QList<Media> &media, int index)
{
    NavigationController *navigation = presenter();
    if (!navigation)
        return;
    // A post's media cannot be deleted.
    MediaGalleryFactory::presentGallery(navigation, std::make_shared<GalleryDataSource>(index, media),
                                        MediaGalleryFactory::Deletion::none);
}

void ItemNavigator::reply(const std::shared_ptr<Item> &item)
{
    NavigationController *navigation = presenter();
    if (!navigation || !item)
        return;
    // The reply gets a navigation controller of its own, so whatever the compose screen opens
    // stays within the sheet and leaves the tab's stack alone.
    auto *replyNavigation = new NavigationController;
    auto viewModel =
        std::make_shared<ComposeViewModel>(ComposeViewModel::Reply{item}, m_userSettings, URLSessionClient::shared());
    // Bound to the reply's controller, not the tab's: the tab's is busy presenting this sheet, and
    // a compose navigator opens no sheet or picker from a busy controller. It shares its view
    // model with the compose screen, so both work on the same draft.
    auto composeNavigator = std::make_shared<ComposeNavigator>(replyNavigation, viewModel);
    auto *compose = new ComposeViewController(viewModel, composeNavigator, shared_from_this());
    replyNavigation->setViewControllers({compose});
    replyNavigation->setModalPresentationStyle(ViewController::ModalPresentationStyle::formSheet);
    navigation->present(replyNavigation, true);
}

QList<ShareMenu::Item> ItemNavigator::shareItems(const Item &item)
{
    // The text and the address are two separate items. A post by Sam reading Hi gives `Sam: "Hi"`
    // followed by the URL; quotation marks inside the post are not escaped.
    const QString text = item.author().name + QStringLiteral(": \"") + item.content().string() + QLatin1Char('"');
    return {text, item.url()};
}

void ItemNavigator::share(const std::shared_ptr<Item> &item, QWidget *sourceView)
{
    NavigationController *navigation = presenter();
    if (!navigation || !item)
        return;
    // The items are built now, so the menu does not need the post afterwards.
    auto *menu = new ShareMenu(shareItems(*item), m_application);
    menu->setSourceView(sourceView);
    menu->present(navigation);
}

// Each link becomes one action, in the order given. The choice goes back through open(), so a link
// naming a user opens as a list here and not on the desktop.
void ItemNavigator::showLinks(const Links &links, const QString &text, QWidget *sourceView)
{
    NavigationController *navigation = presenter();
    if (!navigation)
        return;
    const std::weak_ptr<ItemNavigator> weakSelf = weak_from_this();
    auto *sheet = new AlertController(QStringLiteral("Links"), text);
    for (const auto &[title, url] : links) {
        // `url = url` makes a copy of its own: the action runs after this method has returned,
        // when `links` may be gone, and a structured binding cannot be captured by plain name
        // before C++20.
        sheet->addAction(AlertAction(title, AlertAction::Style::defaultStyle, [weakSelf, url = url] {
            if (const auto self = weakSelf.lock())
                self->open(url);
        }));
    }
    sheet->addAction(AlertAction(localized("ITEMNAVIGATOR_MOREALERT_CANCELACTION"), AlertAction::Style::cancel));
    sheet->setSourceView(sourceView);
    if (sourceView)
        sheet->setSourceRect(sourceView->rect());
    sheet->present(navigation);
}

void ItemNavigator::showMoreActions(const std::shared_ptr<Item> &item, QWidget *sourceView)
{
    Q_UNUSED(item);
    Q_UNUSED(sourceView);
}

void ItemNavigator::showDiscoverCategories(const QList<DiscoveryCategory> &categories, QWidget *sourceView)
{
    NavigationController *navigation = presenter();
    if (!navigation)
        return;
    const std::weak_ptr<ItemNavigator> weakSelf = weak_from_this();
    auto *sheet = new AlertController;
    for (const DiscoveryCategory &category : categories) {
        // The label joins emoji and title, as in "🎨 - Design". The action keeps its own copy of
        // the category, since the list passed in may not last until the choice.
        sheet->addAction(AlertAction(category.emoji + QStringLiteral(" - ") + category.title,
                                     AlertAction::Style::defaultStyle, [weakSelf, category] {
                                         // The lock is held through the whole action, because the
                                         // members read below belong to this object.
                                         const auto self = weakSelf.lock();
                                         if (!self)
                                             return;
                                         // A category's list gets a navigator of its own on the same stack.
                                         auto navigator = std::make_shared<ItemNavigator>(
                                             self->m_navigationController, self->m_userSettings, self->appNavigator(),
                                             self->m_application, self->m_notificationCenter);
                                         // The pushed list keeps the new navigator alive, not this
                                         // one. If the navigation controller has gone by now,
                                         // pushList() returns early and the new navigator is
                                         // dropped with the action.
                                         self->pushList(ListType::discoverCollection(category), navigator);
                                     }));
    }
    sheet->addAction(AlertAction(localized("ITEMNAVIGATOR_MOREALERT_CANCELACTION"), AlertAction::Style::cancel));
    sheet->setSourceView(sourceView);
    if (sourceView)
        sheet->setSourceRect(sourceView->rect());
    sheet->present(navigation);
}

void ItemNavigator::showLogin()
{
    // The window's sign-in screen belongs to its app navigator.
    if (m_appNavigator)
        m_appNavigator->showLogin();
}
