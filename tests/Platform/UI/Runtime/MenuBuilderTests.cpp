/*
 * Edits a builder's menus by removing some and inserting others, then fills a real QMenuBar and
 * compares the titles that come out. All edits come before the fill. titles flattens a menu to
 * strings, so that order and separators can be compared in one go, and command supplies entries
 * whose handler does nothing.
 */
#include "Platform/UI/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

QStringList titles(const QMenu *menu)
{
    QStringList list;
    for (QAction *action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

KeyCommand command(const QString &input, const QString &title)
{
    return KeyCommand(
        input, Qt::ControlModifier, [](const KeyCommand &) {}, title);
}

} // namespace

TEST(MenuBuilder, EditsPlaceMenusAndFillMakesInlineMenusSectionsOfTheirParent)
{
    MenuBuilder builder("Tepo");
    builder.remove(Menu::services);
    builder.remove(Menu::format);
    // No menu has this identifier; the edits after it must still take effect.
    builder.remove("no such menu");
    builder.insertChild(Menu("A", "A", {command("1", "One")}, true), Menu::view);
    builder.insertChild(Menu("B", "B", {command("2", "Two & more")}, true), Menu::view);
    builder.insertSibling(Menu("C", "C", {command(",", "Settings")}, true), Menu::about);
    EXPECT_EQ(builder.menu(Menu::services), nullptr);
    EXPECT_EQ(builder.menu(Menu::format), nullptr);

    QMenuBar bar;
    builder.fill(&bar);
    QStringList top;
    for (QAction *action : bar.actions()) {
        if (action->isVisible())
            top << action->text();
    }
    EXPECT_EQ(top, (QStringList{"Tepo", "File", "View"}));
    const QStringList view = titles(bar.findChild<QMenu *>(Menu::view));
    // The last insertion at the start comes first; "&" stays a character.
    ASSERT_GE(view.size(), 3);
    // A and B leave no titles of their own: their commands stand directly in View, split by a
    // separator.
    EXPECT_EQ(view.mid(0, 3), (QStringList{"Two && more", "-", "One"}));
    const QStringList application = titles(bar.findChild<QMenu *>(Menu::application));
    // value() gives an empty string past the end, so a short menu fails the comparison instead of
    // stopping the program.
    EXPECT_EQ(application.value(0), "About Tepo");
    EXPECT_EQ(application.value(2), "Settings");
    EXPECT_EQ(builder.keyCommands().size(), 6); // Settings, Quit, New Window, Close, Two, One
}
