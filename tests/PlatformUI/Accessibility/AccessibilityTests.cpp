/*
 * Checks what assistive technology is told about widgets: the tests ask Qt for the accessible
 * interface of a cell, a button and a label, then compare its name, role and actions with the
 * expected ones. Custom actions are set on the widget first and later run by name through the
 * action interface, so both the listing and the closure behind each entry are covered. The
 * closures write into locals of the test by reference, which shows which of them ran and in what
 * order.
 */
#include "Platform/UI/Accessibility.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"

#include <QAccessible>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(Accessibility, CustomActionsAreListedAfterTheViewsOwnAndCanBeTriggered)
{
    TableViewCell cell;
    QStringList done;
    Accessibility::setLabel(&cell, "Mara, 2 images, posted today");
    Accessibility::setCustomActions(&cell, {
        {"Mara Lindqvist, @mara", [&] { done << "author"; }},
        {"Images (2)", [&] { done << "images"; }},
        {"Links (3)", [&] { done << "links"; }},
    });

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&cell);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "Mara, 2 images, posted today");
    EXPECT_EQ(iface->role(), QAccessible::ListItem);
    QAccessibleActionInterface *actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    ASSERT_GE(names.size(), 3);
    // Compares just the tail, because the view may list actions of its own first: with five names,
    // mid(2) yields the last three. The size check above keeps the start index from going
    // negative.
    EXPECT_EQ(names.mid(names.size() - 3), (QStringList{"Mara Lindqvist, @mara", "Images (2)", "Links (3)"}));
    EXPECT_EQ(actions->localizedActionName("Images (2)"), "Images (2)");
    // Run in a different order from the listing, so done reads links, author only if the name, not
    // the position, picks the action.
    actions->doAction("Links (3)");
    actions->doAction("Mara Lindqvist, @mara");
    EXPECT_EQ(done, (QStringList{"links", "author"}));

    // A new configuration replaces the list.
    Accessibility::setCustomActions(&cell, {{"Mara Lindqvist, @", [&] { done << "author again"; }}});
    // Uses the action interface fetched before the second setCustomActions, so the names must
    // follow the widget's current configuration.
    EXPECT_FALSE(actions->actionNames().contains("Images (2)"));
    EXPECT_TRUE(actions->actionNames().contains("Mara Lindqvist, @"));
}

TEST(Accessibility, AWidgetAskedAboutBeforeItHadActionsGetsThemToo)
{
    QPushButton button("Reply");
    // Asking now makes Qt create an interface while the button has no custom actions; setting them
    // afterwards must still take effect.
    QAccessibleInterface *before = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(before, nullptr);
    bool opened = false;
    Accessibility::setCustomActions(&button, {{"Open conversation", [&] { opened = true; }}});
    QAccessibleInterface *after = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->text(QAccessible::Name), "Reply");
    EXPECT_EQ(after->role(), QAccessible::Button);
    const QStringList names = after->actionInterface()->actionNames();
    EXPECT_TRUE(names.contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(names.contains("Open conversation"));
    after->actionInterface()->doAction("Open conversation");
    EXPECT_TRUE(opened);
    bool pressed = false;
    QObject::connect(&button, &QPushButton::clicked, [&] { pressed = true; });
    // The button's own press action has to keep working next to the custom one and end in its
    // clicked signal.
    after->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(pressed);
}

TEST(Label, ShowsMarkupAsWritten)
{
    Label label("<b>bold</b> & <a href='x'>link</a>");
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_TRUE(label.wordWrap());
    label.setNumberOfLines(1);
    EXPECT_FALSE(label.wordWrap());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(iface, nullptr);
    // The tags and the ampersand must reach the accessible name unchanged too.
    EXPECT_EQ(iface->text(QAccessible::Name), "<b>bold</b> & <a href='x'>link</a>");
}
