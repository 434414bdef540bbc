#include "Platform/UI/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

// The titles as shown, with "-" for a separator: access-key marks dropped,
// a doubled "&" shown once.
QString shown(const QString &text)
{
    QString title;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        title += text.at(i);
    }
    return title;
}

QStringList titles(const QMenu *menu)
{
    QStringList list;
    for (QAction *action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("-") : shown(action->text()));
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
            top << shown(action->text());
    }
    EXPECT_EQ(top, (QStringList{"Tepo", "File", "View"}));
    const QStringList view = titles(bar.findChild<QMenu *>(Menu::view));
    // The last insertion at the start comes first; "&" stays a character.
    ASSERT_GE(view.size(), 3);
    EXPECT_EQ(view.mid(0, 3), (QStringList{"Two & more", "-", "One"}));
    const QStringList application = titles(bar.findChild<QMenu *>(Menu::application));
    EXPECT_EQ(application.value(0), "About Tepo");
    EXPECT_EQ(application.value(2), "Settings");
    EXPECT_EQ(builder.keyCommands().size(), 6); // Settings, Quit, New Window, Close, Two, One
}

TEST(MenuBuilder, AccessKeysAreUniqueInEachMenuAndALiteralAmpersandStaysText)
{
    MenuBuilder builder("Tepo");
    // Empty inline groups around real ones, and titles that compete for a
    // letter: "&" from data never becomes the key.
    builder.insertChild(Menu("E1", "E1", {}, true), Menu::view);
    builder.insertChild(Menu("A", "A", {command("1", "& more"), command("2", "Mentions"), command("3", "Media")}, true),
                        Menu::view);
    builder.insertChild(Menu("E2", "E2", {}, true), Menu::view);
    builder.insertChildAtEnd(Menu("E3", "E3", {}, true), Menu::view);
    QMenuBar bar;
    builder.fill(&bar);
    const QMenu *view = bar.findChild<QMenu *>(Menu::view);
    ASSERT_NE(view, nullptr);

    QList<QKeySequence> keys;
    for (QAction *action : view->actions()) {
        if (action->isSeparator())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        EXPECT_FALSE(key.isEmpty()) << action->text().toStdString();
        EXPECT_FALSE(keys.contains(key)) << action->text().toStdString();
        keys << key;
    }
    // "more" takes M, so each of the others takes its next free letter.
    EXPECT_EQ(titles(view).mid(0, 3), (QStringList{"& more", "Mentions", "Media"}));
    EXPECT_EQ(view->actions().at(0)->text(), "&& &more");
    EXPECT_EQ(view->actions().at(1)->text(), "M&entions");
    EXPECT_EQ(view->actions().at(2)->text(), "Me&dia");

    // Separators stand only between groups.
    const QStringList entries = titles(view);
    EXPECT_NE(entries.first(), "-");
    EXPECT_NE(entries.last(), "-");
    EXPECT_FALSE(entries.join('|').contains("-|-"));
}
