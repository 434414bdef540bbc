/*
 * Follows the main menu along two paths. In one, key commands go through MainMenuActionNotifier
 * into a NotificationCenter local to the test, whose observers note what was posted and for which
 * window. In the other, MainMenuBuilder fills a MenuBuilder, which then has to fill a QMenuBar
 * before the menus can be looked up as its children. The helpers at the top turn those menus into
 * plain string lists, so a failed comparison prints the entries or faults themselves.
 */
#include "Platform/UI/MenuBuilder.h"
#include "Tepo/App/MainMenuActionNotifier.h"
#include "Tepo/App/MainMenuBuilder.h"
#include "Tepo/Helper/MainMenuKeyCommand.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Every notification the menu's commands post, one for each kind of command.
QStringList commandNotifications()
{
    return {MainMenuKeyCommands::mainMenuRefresh, MainMenuKeyCommands::mainMenuCompose,
            MainMenuKeyCommands::mainMenuSettings, MainMenuKeyCommands::mainMenuTabChange,
            MainMenuKeyCommands::mainMenuNavigateBack};
}

QStringList titles(const QMenu *menu)
{
    // The pattern drops an ampersand unless another one follows it: "&File" becomes "File", and an
    // escaped "A && B" becomes "A & B", which is the text a reader sees in the menu.
    QStringList list;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            list << QString(action->text()).remove(QRegularExpression("&(?!&)"));
    }
    return list;
}

// What is wrong with one menu (its entries, or a menu bar's menus): entries
// without an access key or sharing one, and separators that lead, end or
// follow each other.
QStringList faults(const QString &name, const QList<QAction *> &actions)
{
    QStringList found;
    QList<QKeySequence> keys;
    // Starting as true lets one check catch both a separator that leads the menu and one that
    // follows another.
    bool previousWasSeparator = true;
    QAction *lastShown = nullptr;
    for (QAction *action : actions) {
        // Hidden entries are passed over before any state changes, so two separators with only
        // hidden entries between them count as adjacent, just as they look on screen.
        if (!action->isVisible())
            continue;
        lastShown = action;
        if (action->isSeparator()) {
            if (previousWasSeparator)
                found << name + ": separator at the start or after another";
            previousWasSeparator = true;
            continue;
        }
        previousWasSeparator = false;
        // mnemonic() gives Alt plus the letter after the ampersand, Alt+F for "&File", and an
        // empty sequence when no letter is marked.
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        if (key.isEmpty())
            found << name + ": no access key for " + action->text();
        else if (keys.contains(key))
            found << name + ": " + action->text() + " shares " + key.toString();
        // An empty key is stored too, but does no harm: the emptiness check runs first, so a
        // second entry without a key is reported as lacking one and not as sharing.
        keys << key;
        // The recursive call has its own key list, so a letter must be unique within one menu but
        // may return in a submenu.
        if (QMenu *submenu = action->menu())
            found << faults(name + " > " + action->text(), submenu->actions());
    }
    // lastShown stays null for a menu with nothing visible, which therefore has no fault here.
    if (lastShown && lastShown->isSeparator())
        found << name + ": separator at the end";
    return found;
}

} // namespace

TEST(MainMenu, EveryCommandPostsItsOwnNotificationWithTheCommand)
{
    NotificationCenter center;
    QStringList posted;
    QList<NotificationCenter::ObserverToken> tokens;
    // The lambda copies name, because the loop's reference is gone by the time a notification
    // arrives.
    for (const QString &name : commandNotifications()) {
        tokens << center.addObserver(name, {}, [&posted, name](const Notification &n) {
            posted << name + ":" + n.object.value<KeyCommand>().input();
        });
    }
    MainMenuActionNotifier notifier(center);
    for (MainMenuKeyCommand command : MainMenuKeyCommands::allCases())
        notifier.handle(MainMenuKeyCommands::keyCommand(command));
    // The five tab commands share one notification name, so only the input of the KeyCommand
    // carried as the object tells them apart. The list also fixes the order of allCases().
    EXPECT_EQ(posted,
              (QStringList{"mainMenuRefresh:R", "mainMenuCompose:N", "mainMenuSettings:,", "mainMenuTabChange:1",
                           "mainMenuTabChange:2", "mainMenuTabChange:3", "mainMenuTabChange:4", "mainMenuTabChange:5",
                           "mainMenuNavigateBack:" + KeyCommand::inputLeftArrow}));

    // A key or modifier that matches no command posts nothing.
    posted.clear();
    // Each of these is wrong in one half only: R belongs to refresh but with Ctrl, and Ctrl is
    // right for tabs but the digits end at 5.
    notifier.handle(KeyCommand("R", Qt::AltModifier, {}));
    notifier.handle(KeyCommand("6", Qt::ControlModifier, {}));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(MainMenuKeyCommands::keyCommand(MainMenuKeyCommand::navigateBack).keySequence(),
              QKeySequence("Alt+Left"));
}

TEST(MainMenu, TheBuilderOrdersFileViewAndApplicationMenus)
{
    MenuBuilder builder("Tepo");
    MainMenuBuilder().buildMenu(builder);
    EXPECT_EQ(builder.menu(Menu::services), nullptr);
    EXPECT_EQ(builder.menu(Menu::format), nullptr);
    EXPECT_EQ(builder.menu(Menu::toolbar), nullptr);

    QMenuBar bar;
    builder.fill(&bar);
    const QStringList file = titles(bar.findChild<QMenu *>(Menu::file));
    // Only the leading titles are compared, so entries may be added after them without breaking
    // this test.
    EXPECT_EQ(file.mid(0, 2), (QStringList{"Refresh", "New Post"}));
    const QStringList view = titles(bar.findChild<QMenu *>(Menu::view));
    EXPECT_EQ(view.mid(0, 6), (QStringList{"Timeline", "Mentions", "Favorites", "Discover", "Profile", "Go back"}));
    const QStringList application = titles(bar.findChild<QMenu *>(Menu::application));
    EXPECT_EQ(application.mid(0, 2), (QStringList{"About Tepo", "Settings"}));
    const QList<QAction *> actions = bar.findChild<QMenu *>(Menu::file)->actions();
    EXPECT_EQ(actions.first()->shortcut(), QKeySequence("Ctrl+R"));
}

TEST(MainMenu, OnlyRefreshReachesEveryWindowTheOthersTheActiveOne)
{
    NotificationCenter center;
    QWidget active;
    // The child stands for a screen inside the window: the notification names the window, and
    // isMeantFor has to accept a widget within it. Its parent deletes it.
    auto *inActive = new QWidget(&active);
    QWidget other;
    QStringList reached;
    QList<NotificationCenter::ObserverToken> tokens;
    for (const QString &name : commandNotifications()) {
        tokens << center.addObserver(name, {}, [&, name](const Notification &n) {
            QString where;
            if (MainMenuKeyCommands::isMeantFor(n, inActive))
                where += "active";
            if (MainMenuKeyCommands::isMeantFor(n, &other))
                where += "+other";
            reached << name + ":" + where;
        });
    }
    MainMenuActionNotifier notifier(center);
    // Profile stands in for the five tab commands, which post the same notification.
    for (MainMenuKeyCommand command :
         {MainMenuKeyCommand::refresh, MainMenuKeyCommand::compose, MainMenuKeyCommand::settings,
          MainMenuKeyCommand::profile, MainMenuKeyCommand::navigateBack})
        notifier.handle(MainMenuKeyCommands::keyCommand(command), &active);
    EXPECT_EQ(reached, (QStringList{"mainMenuRefresh:active+other", "mainMenuCompose:active", "mainMenuSettings:active",
                                    "mainMenuTabChange:active", "mainMenuNavigateBack:active"}));

    // With no window known, every window takes the command; a screen without
    // a view never takes one meant for a window.
    reached.clear();
    notifier.handle(MainMenuKeyCommands::keyCommand(MainMenuKeyCommand::settings));
    EXPECT_EQ(reached, QStringList{"mainMenuSettings:active+other"});
    // Built by hand because isMeantFor is asked directly here, with the window stored as a QObject
    // pointer under windowKey.
    Notification meant{MainMenuKeyCommands::mainMenuSettings,
                       {},
                       {{MainMenuKeyCommands::windowKey, QVariant::fromValue<QObject *>(&active)}}};
    EXPECT_FALSE(MainMenuKeyCommands::isMeantFor(meant, nullptr));
}

TEST(MainMenu, EveryMenuAndEntryHasItsOwnAccessKeyAndSeparatorsOnlyStandBetweenGroups)
{
    MenuBuilder builder("Tepo");
    MainMenuBuilder().buildMenu(builder);
    QMenuBar bar;
    builder.fill(&bar);
    // The bar's own actions are checked like a menu's, and the recursion in faults() takes in the
    // menus below them.
    EXPECT_EQ(faults("menu bar", bar.actions()), QStringList());
    QStringList shown;
    for (QAction *action : bar.actions()) {
        if (action->isVisible())
            shown << action->text();
    }
    // The ampersands are kept here, so the test also fixes the letters: Alt+T, Alt+F and Alt+V.
    EXPECT_EQ(shown, (QStringList{"&Tepo", "&File", "&View"}));
}
