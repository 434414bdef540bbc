/*
 * Checks what assistive tools are told about widgets, by asking QAccessible for their interfaces
 * as a platform bridge would. The tests change a widget through the Accessibility helpers or its
 * own setters, then read back its name, role, description, children or actions. Two of them call
 * installInterfaces before creating their widgets, because they test how scroll areas and tool
 * tips are reported. The palette test at the end needs no widget: it measures the contrast of grey
 * text against its backgrounds.
 */
#include "Platform/UI/Accessibility.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ReadablePalette.h"
#include "Platform/UI/TableViewCell.h"

#include "tests/support/EventLoop.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

TEST(Accessibility, CustomActionsAreListedAfterTheViewsOwnAndCanBeTriggered)
{
    TableViewCell cell;
    QStringList done;
    Accessibility::setLabel(&cell, "Mara, 2 images, posted today");
    // The cell keeps these callbacks and they hold done by reference, so none may be triggered
    // once done is gone.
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
    // The cell may list actions of its own first, so the test looks at the tail: with five names,
    // mid(2) yields the three custom ones.
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.mid(names.size() - 3), (QStringList{"Mara Lindqvist, @mara", "Images (2)", "Links (3)"}));
    EXPECT_EQ(actions->localizedActionName("Images (2)"), "Images (2)");
    // Triggered in another order than listed, which shows that the action is found by its name and
    // not by its position.
    actions->doAction("Links (3)");
    actions->doAction("Mara Lindqvist, @mara");
    EXPECT_EQ(done, (QStringList{"links", "author"}));

    // A new configuration replaces the list.
    Accessibility::setCustomActions(&cell, {{"Mara Lindqvist, @", [&] { done << "author again"; }}});
    // The actions pointer dates from before the change, so the interface has to look up the
    // current list and not keep a copy from its creation.
    EXPECT_FALSE(actions->actionNames().contains("Images (2)"));
    EXPECT_TRUE(actions->actionNames().contains("Mara Lindqvist, @"));
}

TEST(Accessibility, AWidgetAskedAboutBeforeItHadActionsGetsThemToo)
{
    QPushButton button("Reply");
    // Qt caches the interface of an object at the first request. Asking now puts the button's
    // ordinary one in the cache before any custom action exists.
    QAccessibleInterface *before = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(before, nullptr);
    bool opened = false;
    Accessibility::setCustomActions(&button, {{"Open conversation", [&] { opened = true; }}});
    // Fetched again, and before is not touched from here on, so the test holds whether the cached
    // interface is kept or replaced.
    QAccessibleInterface *after = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->text(QAccessible::Name), "Reply");
    EXPECT_EQ(after->role(), QAccessible::Button);
    const QStringList names = after->actionInterface()->actionNames();
    // Qt's own press action has to survive beside the custom one, or a screen reader could no
    // longer press the button.
    EXPECT_TRUE(names.contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(names.contains("Open conversation"));
    after->actionInterface()->doAction("Open conversation");
    EXPECT_TRUE(opened);
    bool pressed = false;
    QObject::connect(&button, &QPushButton::clicked, [&] { pressed = true; });
    // No event loop runs between this call and the check, so clicked must be emitted before
    // doAction returns.
    after->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(pressed);
}

TEST(Label, ShowsMarkupAsWritten)
{
    Label label("<b>bold</b> & <a href='x'>link</a>");
    // QLabel's default, Qt::AutoText, would take this string for rich text and show a bold word
    // and a link.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_TRUE(label.wordWrap());
    label.setNumberOfLines(1);
    EXPECT_FALSE(label.wordWrap());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "<b>bold</b> & <a href='x'>link</a>");
}

TEST(Label, OneLineCutsItsEndWithAnEllipsisAndKeepsTheWholeTextForScreenReaders)
{
    const QString name = QStringLiteral("A display name far longer than the room it is given");
    Label label(name);
    label.setNumberOfLines(1);
    // At its size hint the single line has room for the full text, so nothing may be cut yet.
    label.resize(label.sizeHint());
    EXPECT_EQ(label.displayedText(), name);
    // A small minimum lets a layout squeeze the label. With the full width as the minimum, a long
    // name would force its window to be as wide.
    EXPECT_LT(label.minimumSizeHint().width(), label.sizeHint().width() / 4);
    label.resize(120, label.height());
    EXPECT_TRUE(label.displayedText().endsWith(QStringLiteral("…")));
    // The ellipsis counts towards the width too, so the cut has to leave room for it.
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.displayedText()), 120);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), name);
}

TEST(Accessibility, AnAnnouncementMakesTheWidgetAnAlertNamedWithItsText)
{
    // The update handler is a plain function pointer, so its lambda cannot capture anything. A
    // static list is reachable without that, but must be cleared in case the test runs again in
    // the same process.
    static QList<std::pair<QAccessible::Event, QString>> events;
    events.clear();
    QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
        // The name is read while the event is being delivered, so the check on it below fails if
        // the alert goes out before the text is set.
        if (QAccessibleInterface *iface = event->accessibleInterface())
            events.append({event->type(), iface->text(QAccessible::Name)});
    });
    QWidget banner;
    Accessibility::announce(&banner, "Could not load the timeline");
    // Taken out before the assertions, since a failing ASSERT returns at once and would leave the
    // handler installed for later tests.
    QAccessible::installUpdateHandler(nullptr);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&banner);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::AlertMessage);
    EXPECT_EQ(iface->text(QAccessible::Name), "Could not load the timeline");
    // Events go out only where a platform bridge listens (not offscreen).
    if (QAccessible::isActive()) {
        ASSERT_FALSE(events.isEmpty());
        // Looks at the last event alone, as others, such as a change of name, may come before the
        // alert.
        EXPECT_EQ(events.last(), std::make_pair(QAccessible::Alert, QStringLiteral("Could not load the timeline")));
    }
}

TEST(Accessibility, AScrollAreaGivesNoChildPastItsEndWhenItsScrollBarHides)
{
    Accessibility::installInterfaces();
    QScrollArea area;
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    // In an area of 200 by 100 this content is narrow enough but far too tall, so the vertical bar
    // is needed.
    content->resize(150, 400);
    area.setWidget(content);
    area.resize(200, 100);
    area.show();
    QCoreApplication::processEvents();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&area);
    ASSERT_NE(iface, nullptr);
    ASSERT_EQ(iface->childCount(), 2) << "the viewport and the vertical bar";
    EXPECT_EQ(iface->child(0)->object(), area.viewport());
    // QAbstractScrollArea wraps each scroll bar in a container widget, and the container is the
    // accessible child.
    EXPECT_EQ(iface->child(1)->object(), area.verticalScrollBar()->parentWidget());
    EXPECT_EQ(iface->indexOfChild(iface->child(1)), 1);

    // The content shrinks and the bar hides: a tool that counted two
    // children before asks for the second.
    content->resize(150, 50);
    QCoreApplication::processEvents();
    ASSERT_FALSE(area.verticalScrollBar()->isVisible());
    EXPECT_EQ(iface->childCount(), 1);
    // Index 1 was valid until the bar hid, 2 is past both counts and -1 is before the start. Each
    // must give null and not the hidden bar.
    for (int index : {1, 2, -1})
        EXPECT_EQ(iface->child(index), nullptr) << index;
}

// A tool tip that repeats the name is shown, yet not read as the description
// too; one that says more stays the description.
TEST(Accessibility, AToolTipThatRepeatsTheNameIsNotItsDescription)
{
    Accessibility::installInterfaces();
    QWidget window;
    window.resize(300, 100);
    auto *icon = new QToolButton(&window);
    // A QAction without a tool tip of its own offers its text as one, so the button gets "Compose"
    // as both name and tool tip.
    auto *action = new QAction(QStringLiteral("Compose"), icon);
    icon->setDefaultAction(action);
    auto *more = new QPushButton(QStringLiteral("Post"), &window);
    more->move(150, 0);
    more->setToolTip(QStringLiteral("Post (Ctrl+Return)"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto description = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    EXPECT_EQ(QAccessible::queryAccessibleInterface(icon)->text(QAccessible::Name), QStringLiteral("Compose"));
    EXPECT_EQ(description(icon), QString());
    // The repeated text is held back from the description only. It stays available here and for
    // display.
    EXPECT_EQ(Accessibility::toolTip(icon), QStringLiteral("Compose"));
    // This begins with the name but adds the shortcut, so a mere overlap with the name must not
    // silence it.
    EXPECT_EQ(description(more), QStringLiteral("Post (Ctrl+Return)"));
    // The button sets its tool tip again from its action at every change.
    action->setEnabled(false);
    action->setEnabled(true);
    EXPECT_EQ(description(icon), QString());

    // Resting the pointer shows it.
    QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), icon->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(icon, &rest);
    // QToolTip is shared by the whole application, so the text is compared as well as the
    // visibility.
    EXPECT_TRUE(runUntil([] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Compose"); }));

    // A tool tip changed to say more is the description again.
    icon->setToolTip(QStringLiteral("Compose a new post"));
    EXPECT_EQ(description(icon), QStringLiteral("Compose a new post"));
    EXPECT_EQ(Accessibility::toolTip(icon), QStringLiteral("Compose a new post"));
}

// Grey text is moved just far enough to read at 4.5:1 on the base and the
// window colours, and a grey that reads already is left as the desktop gave it.
TEST(ReadablePalette, GreyTextIsMadeReadableAndAReadableGreyIsKept)
{
    // setColor without a group sets all groups, so Active and Inactive start out the same.
    const auto paletteWith = [](QColor text, QColor base, QColor window, QColor grey) {
        QPalette palette;
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::PlaceholderText, grey);
        return palette;
    };
    // How a translucent colour looks depends on what is behind it. Black at 128 of 255 over white
    // gives grey 127, about 4.0:1, which is below 4.5 and has to be moved.
    const QColor halfBlack(0, 0, 0, 128), halfWhite(255, 255, 255, 128);
    const struct {
        const char *name;
        QPalette palette;
        bool kept;
    } cases[] = {
        {"light, half-strength text", paletteWith(Qt::black, Qt::white, QColor(0xef, 0xef, 0xef), halfBlack), false},
        {"dark, half-strength text",
         paletteWith(QColor(0xee, 0xee, 0xee), QColor(0x1e, 0x1e, 0x1e), QColor(0x2b, 0x2b, 0x2b), halfWhite), false},
        {"light, a dark enough grey", paletteWith(Qt::black, Qt::white, Qt::white, QColor(0x59, 0x59, 0x59)), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPalette made = ReadablePalette::readable(c.palette);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor grey = made.color(group, QPalette::PlaceholderText);
            // Both backgrounds count, since the window colour can be the harder one: 0xef is
            // darker than white and leaves dark text less contrast.
            for (const QPalette::ColorRole behind : {QPalette::Base, QPalette::Window}) {
                const QColor background = made.color(group, behind);
                EXPECT_GE(ReadablePalette::contrast(ReadablePalette::over(grey, background), background), 4.5);
            }
            // Checks both directions: a readable grey must come back identical, and an unreadable
            // one must really have changed.
            EXPECT_EQ(grey == c.palette.color(group, QPalette::PlaceholderText), c.kept);
            // Still a grey between the text and the base, not the text colour itself.
            EXPECT_NE(grey.rgb(), made.color(group, QPalette::Text).rgb());
        }
        EXPECT_EQ(ReadablePalette::readable(made), made); // applying it again changes nothing
    }
}
