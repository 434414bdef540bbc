/*
 * Keeps the main menu as a tree of Menu values and turns that tree into Qt menus. The constructor
 * lays out the standard menus, the insert and remove methods edit the tree by identifier, and
 * fill() builds a menu bar from it. Filling only reads the tree, so an edit made afterwards shows
 * once fill() runs again. Each menu level is filled whole, inline groups included, before its
 * separators are tidied and its access keys given out.
 */
#include "Platform/UI/MenuBuilder.h"

#include "Platform/UI/Application.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QShortcut>

namespace {

// Closes the windows instead of ending the event loop, so each window gets its close event and can
// still refuse.
KeyCommand quitCommand(const QString &applicationName)
{
    KeyCommand quit(
        QStringLiteral("Q"), Qt::ControlModifier, [](const KeyCommand &) { QApplication::closeAllWindows(); },
        QStringLiteral("Quit %1").arg(applicationName));
    quit.setActionName(Menu::quit);
    return quit;
}

KeyCommand closeCommand()
{
    KeyCommand close(
        QStringLiteral("W"), Qt::ControlModifier,
        [](const KeyCommand &) {
            // There is no active window while another program has the focus; the command then does
            // nothing.
            if (QWidget *window = QApplication::activeWindow())
                window->close();
        },
        QStringLiteral("Close Window"));
    close.setActionName(Menu::close);
    return close;
}

KeyCommand newWindowCommand()
{
    KeyCommand open(
        QStringLiteral("N"), Qt::ControlModifier | Qt::ShiftModifier,
        [](const KeyCommand &) {
            if (Application *application = Application::shared())
                application->requestSceneActivation();
        },
        QStringLiteral("New Window"));
    open.setActionName(Menu::newScene);
    return open;
}

// The titles of a menu's entries or of a menu bar's menus, each with an
// access key that no other entry of the same menu has. The first letters of
// the words are tried first, then the title's other letters and digits, in
// order; a title left without a free one goes without. Hidden entries take
// no key, so a menu that is not shown keeps no letter from the others.
void assignAccessKeys(const QList<QAction *> &actions)
{
    // Keys are compared in lower case, as Alt+F is the same key for "File" and "Format": File
    // takes F, and Format, finding it used, takes O.
    QSet<QChar> used;
    for (QAction *action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        // Every title went in escaped, so this gives back the title as written.
        QString title = action->text();
        // Titles must come here without an access key: a single ampersand already in the text
        // would be taken for part of the title and doubled below.
        title.replace(QLatin1String("&&"), QLatin1String("&"));
        QList<qsizetype> candidates;
        // For "New Window" this pass gives positions 0 and 4, the N and the W; the next one adds
        // the remaining letters from left to right.
        for (qsizetype i = 0; i < title.size(); ++i) {
            if (title.at(i).isLetterOrNumber() && (i == 0 || title.at(i - 1).isSpace()))
                candidates.append(i);
        }
        for (qsizetype i = 0; i < title.size(); ++i) {
            if (title.at(i).isLetterOrNumber() && !candidates.contains(i))
                candidates.append(i);
        }
        for (qsizetype at : std::as_const(candidates)) {
            const QChar key = title.at(at).toLower();
            if (used.contains(key))
                continue;
            used.insert(key);
            // The halves are escaped separately so that the marker between them stays single: "Cut
            // & Paste" with its first letter chosen becomes "&Cut && Paste".
            action->setText(MenuBuilder::escapedTitle(title.left(at)) + QLatin1Char('&') +
                            MenuBuilder::escapedTitle(title.mid(at)));
            break;
        }
    }
}

// Separators only ever stand between two groups of entries: none leads or
// ends a menu and no two follow each other, whatever groups came out empty.
void tidySeparators(QMenu *menu)
{
    // The last separator kept that no entry has followed yet. With separator, A, separator,
    // separator, B, separator, the first goes for leading, the fourth item for repeating, and the
    // last is still pending after the loop and goes there.
    QAction *pending = nullptr;
    bool anyEntry = false;
    // actions() returns a list of its own, so deleting an action, which also takes it out of the
    // menu, does not disturb the loop.
    for (QAction *action : menu->actions()) {
        if (!action->isVisible())
            continue;
        if (!action->isSeparator()) {
            anyEntry = true;
            pending = nullptr;
            continue;
        }
        if (!anyEntry || pending)
            delete action;
        else
            pending = action;
    }
    delete pending;
}

// Walks depth first, so commands come out in the order in which the menus show them, those of
// inline groups and submenus in their places.
void collect(const Menu &menu, QList<KeyCommand> &into)
{
    for (const Menu::Child &child : menu.children()) {
        if (const auto *command = std::get_if<KeyCommand>(&child))
            into.append(*command);
        else
            collect(std::get<Menu>(child), into);
    }
}

} // namespace

MenuBuilder::MenuBuilder(const QString &applicationName)
{
    // Left without children on purpose: fillEntries() gives an empty group with this identifier an
    // entry that opens the about box.
    const Menu about(QStringLiteral("About %1").arg(applicationName), Menu::about, {}, true);
    const Menu services(QStringLiteral("Services"), Menu::services);
    // The group has an identifier of its own because Menu::quit is already the action name of the
    // command inside it. Its title is not shown, being inline.
    const Menu quit(QStringLiteral("Quit"), QStringLiteral("com.apple.menu.quit.group"), {quitCommand(applicationName)},
                    true);
    const Menu application(applicationName, Menu::application, {about, services, quit});
    const Menu file(
        QStringLiteral("File"), Menu::file,
        {Menu(QStringLiteral("New Window"), Menu::newScene, {newWindowCommand()}, true),
         Menu(QStringLiteral("Close"), QStringLiteral("com.apple.menu.close.group"), {closeCommand()}, true)});
    // Menus without children are still put in the tree, so that later insertions find them by
    // identifier.
    const Menu edit(QStringLiteral("Edit"), Menu::edit);
    const Menu format(QStringLiteral("Format"), Menu::format);
    const Menu view(QStringLiteral("View"), Menu::view,
                    {Menu(QStringLiteral("Toolbar"), Menu::toolbar, {}, true),
                     Menu(QStringLiteral("Full Screen"), Menu::fullscreen, {}, true)});
    const Menu window(QStringLiteral("Window"), Menu::window);
    const Menu help(QStringLiteral("Help"), Menu::help);
    m_root =
        Menu(QString(), QStringLiteral("com.apple.menu.root"), {application, file, edit, format, view, window, help});
}

void MenuBuilder::remove(const QString &menuIdentifier)
{
    int index = -1;
    if (Menu *parent = m_root.parentOf(menuIdentifier, &index))
        parent->children().removeAt(index);
}

// Repeated calls stack in reverse: inserting A and then B at the start of a menu leaves B, A.
void MenuBuilder::insertChild(const Menu &menu, const QString &atStartOfMenu)
{
    if (Menu *target = m_root.find(atStartOfMenu))
        target->children().prepend(menu);
}

void MenuBuilder::insertChildAtEnd(const Menu &menu, const QString &atEndOfMenu)
{
    if (Menu *target = m_root.find(atEndOfMenu))
        target->children().append(menu);
}

// Goes directly after the named menu, so inserting A and then B after X gives X, B, A.
void MenuBuilder::insertSibling(const Menu &menu, const QString &afterMenu)
{
    int index = -1;
    if (Menu *parent = m_root.parentOf(afterMenu, &index))
        parent->children().insert(index + 1, menu);
}

void MenuBuilder::insertSiblingBefore(const Menu &menu, const QString &beforeMenu)
{
    int index = -1;
    if (Menu *parent = m_root.parentOf(beforeMenu, &index))
        parent->children().insert(index, menu);
}

// Qt takes a single ampersand in a title as the mark of an access key, so "R&D" has to be passed
// as "R&&D" to show as written.
QString MenuBuilder::escapedTitle(const QString &title)
{
    QString escaped = title;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void MenuBuilder::fillMenu(QMenu *menu, const Menu &model)
{
    // fillEntries() puts inline groups into this same QMenu, so tidying and key assignment wait
    // until it is done; run for each group, they would let two groups share a letter.
    fillEntries(menu, model);
    tidySeparators(menu);
    assignAccessKeys(menu->actions());
}

void MenuBuilder::fillEntries(QMenu *menu, const Menu &model)
{
    // Starts as true because a separator is not wanted at the top of a menu, and for a nested
    // inline group the caller has just seen to one. Doubles left by nested groups are removed by
    // tidySeparators().
    bool lastWasSeparator = true;
    for (const Menu::Child &child : model.children()) {
        if (const auto *command = std::get_if<KeyCommand>(&child)) {
            QAction *action = menu->addAction(escapedTitle(command->title()));
            action->setShortcut(command->keySequence());
            action->setObjectName(command->actionName());
            // The action keeps its own copy, since the model may be gone or edited by the time the
            // entry is chosen.
            const KeyCommand copy = *command;
            QObject::connect(action, &QAction::triggered, action, [copy] { copy.perform(); });
            lastWasSeparator = false;
            continue;
        }
        const Menu &submenu = std::get<Menu>(child);
        if (submenu.displaysInline()) {
            if (submenu.children().isEmpty() && submenu.identifier() != Menu::about)
                continue;
            if (!lastWasSeparator)
                menu->addSeparator();
            // Once the about group has children of its own, they are shown in place of the
            // built-in entry.
            if (submenu.identifier() == Menu::about && submenu.children().isEmpty()) {
                QAction *about = menu->addAction(escapedTitle(submenu.title()));
                about->setObjectName(Menu::about);
                QObject::connect(about, &QAction::triggered, about, [] {
                    QMessageBox::about(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                       QStringLiteral("%1 %2").arg(QApplication::applicationDisplayName(),
                                                                   QApplication::applicationVersion()));
                });
            } else {
                fillEntries(menu, submenu);
            }
            menu->addSeparator();
            lastWasSeparator = true;
        } else {
            QMenu *sub = menu->addMenu(escapedTitle(submenu.title()));
            sub->setObjectName(submenu.identifier());
            // A real submenu is a level of its own, so its entries may reuse the letters of the
            // parent's.
            fillMenu(sub, submenu);
            lastWasSeparator = false;
        }
    }
}

void MenuBuilder::fill(QMenuBar *bar) const
{
    // Without this a second fill would add every menu again beside the old ones.
    bar->clear();
    for (const Menu::Child &child : m_root.children()) {
        const auto *menu = std::get_if<Menu>(&child);
        // A command directly under the root has no menu to stand in and is left out of the bar.
        if (!menu)
            continue;
        QMenu *qmenu = bar->addMenu(escapedTitle(menu->title()));
        qmenu->setObjectName(menu->identifier());
        fillMenu(qmenu, *menu);
        // Empty menus (Edit, Window, Help before anything is added) stay out of the bar.
        if (qmenu->isEmpty())
            qmenu->menuAction()->setVisible(false);
    }
    // Comes after the empty menus are hidden, so that an empty Edit does not hold E.
    assignAccessKeys(bar->actions());

    // F10 opens the first menu, as on the desktops' own applications.
    if (!bar->findChild<QShortcut *>(QStringLiteral("openFirstMenu"))) {
        // The shortcut is a child of the bar and not one of its actions, so it outlives clear().
        // Finding it by name keeps a refill from adding a second one, which would make F10
        // ambiguous.
        auto *openFirst = new QShortcut(QKeySequence(Qt::Key_F10), bar);
        openFirst->setObjectName(QStringLiteral("openFirstMenu"));
        QObject::connect(openFirst, &QShortcut::activated, bar, [bar] {
            // The actions are read when the key is pressed, so the menus of the latest fill are
            // the ones searched.
            for (QAction *action : bar->actions()) {
                if (action->isVisible() && action->isEnabled() && action->menu()) {
                    bar->setActiveAction(action);
                    return;
                }
            }
        });
    }
}

// Gives copies taken from the tree, independent of any menu bar. For an unedited tree these are
// Quit, New Window and Close Window, in that order.
QList<KeyCommand> MenuBuilder::keyCommands() const
{
    QList<KeyCommand> commands;
    collect(m_root, commands);
    return commands;
}
