/*
 * Builds popup sheets from a title, a message and actions, presents them over a live screen and
 * checks what they show and which handlers run. Each alert is made on the heap, given its actions
 * and sometimes a source view, then presented; the tests drive it through the PopupMenus helpers,
 * through dismiss() or, once, through the accessibility interface. Handlers write to locals
 * captured by reference, so a test reads back afterwards which of them ran. The screen must be
 * visible before present(), which refuses one that is off screen.
 */
#include "Platform/UI/AlertController.h"
#include "Platform/UI/ViewController.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/Screenshots.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A screen on screen with one button to point sheets at.
struct ShownScreen {
    // Waits until the window is exposed, because present() refuses an off-screen view and the
    // position checks need real global coordinates. It uses EXPECT_TRUE since gtest's ASSERT
    // macros return from the function, which does not compile in a constructor.
    ShownScreen()
    {
        auto *layout = new QVBoxLayout(screen.view());
        button = new QPushButton(QStringLiteral("Anchor"));
        layout->addWidget(button);
        // The stretch takes the spare height, so the button stays at the top at its natural size.
        layout->addStretch();
        screen.view()->resize(400, 300);
        screen.view()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.view()));
    }
    ViewController screen;
    // Belongs to the screen's view once the layout has taken it in, so it is valid only as long as
    // the screen.
    QPushButton *button = nullptr;
};

} // namespace

TEST(AlertController, ShowsTitleMessageAndActionsWithCancelLastAndAmpersandsLiteral)
{
    ShownScreen shown;
    QStringList ran;
    auto *alert = new AlertController(QStringLiteral("Links"), QStringLiteral("Tom & Jerry <b>now</b>"));
    // Cancel is added first on purpose: only then does finding it last in the menu show that the
    // sheet moved it.
    alert->addAction(AlertAction(QStringLiteral("Cancel"), AlertAction::Style::cancel, [&] { ran << "cancel"; }));
    alert->addAction(
        AlertAction(QStringLiteral("Salt & Pepper"), AlertAction::Style::defaultStyle, [&] { ran << "salt"; }));
    alert->addAction(AlertAction(QStringLiteral("Delete"), AlertAction::Style::destructive, [&] { ran << "delete"; }));
    alert->setSourceView(shown.button);
    alert->present(&shown.screen);

    ASSERT_TRUE(alert->isPresented());
    ASSERT_TRUE(alert->menu() && alert->menu()->isVisible());
    EXPECT_EQ(PopupMenus::presentedAlert(&shown.screen), alert);
    // Added as Cancel, Salt & Pepper, Delete: only Cancel changes place, the other two keep the
    // order in which they were added.
    EXPECT_EQ(PopupMenus::entryTitles(alert->menu()), QStringList({"Salt & Pepper", "Delete", "Cancel"}));
    // The labels are found by object name, so renaming them in the controller breaks this lookup.
    const auto *title = alert->menu()->findChild<QLabel *>(QStringLiteral("alertTitle"));
    const auto *message = alert->menu()->findChild<QLabel *>(QStringLiteral("alertMessage"));
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->text(), "Links");
    // Plain text keeps "<b>now</b>" as typed characters; a label left to detect the format could
    // take it for markup.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->menu()->accessibleName(), "Links");
    // Points at the source view: just below it, at its left edge.
    EXPECT_EQ(alert->menu()->pos(), shown.button->mapToGlobal(QPoint(0, shown.button->height())));
    saveScreenshot(alert->menu(), QStringLiteral("alert-controller-sheet"));

    ASSERT_TRUE(PopupMenus::choose(alert, QStringLiteral("Salt & Pepper")));
    // Comparing the whole list also shows that neither the cancel nor the delete handler ran.
    EXPECT_EQ(ran, QStringList{"salt"});
    EXPECT_EQ(PopupMenus::presentedAlert(&shown.screen), nullptr);
}

// Judges the colour from drawn pixels and the description from the accessibility tree, then runs
// the action through its accessible press instead of a mouse or key.
TEST(AlertController, ADestructiveActionIsRedAndSaysSoToAScreenReader)
{
    ShownScreen shown;
    QStringList ran;
    auto *alert = new AlertController(QStringLiteral("Image"));
    alert->addAction(AlertAction(QStringLiteral("Keep"), AlertAction::Style::defaultStyle, [&] { ran << "keep"; }));
    alert->addAction(AlertAction(QStringLiteral("Delete"), AlertAction::Style::destructive, [&] { ran << "delete"; }));
    alert->addAction(AlertAction(QStringLiteral("Cancel"), AlertAction::Style::cancel));
    alert->setSourceView(shown.button);
    alert->present(&shown.screen);
    ASSERT_TRUE(alert->menu() && alert->menu()->isVisible());
    QMenu *menu = alert->menu();

    // Count the reddish pixels of each entry, as drawn.
    QImage picture = menu->grab().toImage();
    // Reads the picture by reference, so a call after the second grab counts the new drawing. The
    // area is in widget coordinates while the grab may hold more pixels on a scaled display: with
    // a menu 200 wide and a picture 400 wide, x = 50 reads pixel column 100.
    auto redPixels = [&](int index) {
        const QRect area = menu->actionGeometry(alert->menuAction(index)) & picture.rect();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor colour =
                    picture.pixelColor(x * picture.width() / menu->width(), y * picture.height() / menu->height());
                // Adds 1 for a pixel that passes all three tests and 0 otherwise. White (255, 255,
                // 255) has enough red but too much green and blue, so it does not count.
                count += colour.red() > 140 && colour.green() < 100 && colour.blue() < 100;
            }
        }
        return count;
    };
    EXPECT_EQ(redPixels(0), 0);
    // Only the strokes of the text are red here, so a small number of pixels is enough.
    EXPECT_GT(redPixels(1), 10);
    EXPECT_EQ(redPixels(2), 0);
    saveScreenshot(menu, QStringLiteral("alert-controller-destructive"));
    // Highlighted, it stays red: a red bar rather than the usual highlight.
    menu->setActiveAction(alert->menuAction(1));
    // The picture must be taken again, since the earlier grab does not follow the change of
    // highlight.
    picture = menu->grab().toImage();
    const QRect deleteArea = menu->actionGeometry(alert->menuAction(1));
    // More than half of the entry has to be red, which text alone would not reach: an entry of 200
    // by 30 needs over 3000 pixels.
    EXPECT_GT(redPixels(1), deleteArea.width() * deleteArea.height() / 2);
    saveScreenshot(menu, QStringLiteral("alert-controller-destructive-highlighted"));

    // A screen reader reads the same entries, the destructive one described.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(menu);
    ASSERT_TRUE(list);
    QAccessibleInterface *keep = nullptr;
    QAccessibleInterface *destroy = nullptr;
    // Searched by name rather than by index, so the test does not depend on what else the menu
    // lists as a child.
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *entry = list->child(i);
        if (entry && entry->text(QAccessible::Name) == "Keep")
            keep = entry;
        if (entry && entry->text(QAccessible::Name) == "Delete")
            destroy = entry;
    }
    ASSERT_TRUE(keep && destroy);
    EXPECT_EQ(keep->text(QAccessible::Description), "");
    EXPECT_EQ(destroy->text(QAccessible::Description), "Destructive");
    EXPECT_EQ(destroy->role(), QAccessible::MenuItem);
    EXPECT_EQ(destroy->parent(), list);
    // An accessible rectangle is in screen coordinates, so the entry's centre is mapped from the
    // menu before comparing.
    EXPECT_EQ(destroy->rect().center(), menu->mapToGlobal(menu->actionGeometry(alert->menuAction(1)).center()));
    EXPECT_FALSE(destroy->state().invisible);
    ASSERT_TRUE(destroy->actionInterface());
    // The sheet may delete itself once it closes; the guarded pointer then turns null, and the
    // wait below accepts that as closed.
    QPointer<AlertController> guard(alert);
    destroy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(runUntil([&] { return !guard || !guard->isPresented(); }));
    EXPECT_EQ(ran, QStringList{"delete"});
}

TEST(AlertController, EscapeRunsTheCancelHandlerAndDismissRunsNone)
{
    ShownScreen shown;
    int cancelled = 0;
    // Both rounds share one counter: escape raises it from 0 to 1, and the later dismiss() has to
    // leave it at 1.
    auto makeAlert = [&] {
        auto *alert = new AlertController;
        alert->addAction(AlertAction(QStringLiteral("One")));
        alert->addAction(AlertAction(QStringLiteral("Cancel"), AlertAction::Style::cancel, [&] { ++cancelled; }));
        alert->present(&shown.screen);
        return alert;
    };

    AlertController *escaped = makeAlert();
    ASSERT_TRUE(PopupMenus::escape(escaped));
    EXPECT_EQ(cancelled, 1);

    QPointer<AlertController> dismissed = makeAlert();
    ASSERT_TRUE(dismissed->isPresented());
    // Connected before dismiss(), or a signal sent during that call would be missed.
    QSignalSpy closed(dismissed.data(), &PopupController::didDismiss);
    dismissed->dismiss();
    ASSERT_TRUE(runUntil([&] { return closed.count() > 0; }));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(cancelled, 1);
}

TEST(AlertController, AHandlerMayPresentTheNextSheetFromTheSameScreen)
{
    ShownScreen shown;
    QPointer<AlertController> second;
    auto *first = new AlertController;
    // A screen refuses a second sheet while it presents one, so the first must no longer count as
    // presented when its handler runs.
    first->addAction(AlertAction(QStringLiteral("Next"), AlertAction::Style::defaultStyle, [&] {
        second = new AlertController(QStringLiteral("Second"));
        second->addAction(AlertAction(QStringLiteral("Cancel"), AlertAction::Style::cancel));
        second->present(&shown.screen);
    }));
    first->present(&shown.screen);
    ASSERT_TRUE(PopupMenus::choose(first, QStringLiteral("Next")));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isPresented());
    EXPECT_EQ(PopupMenus::presentedAlert(&shown.screen), second.data());
    // Closes the sheet while the screen it was presented on still exists.
    second->dismiss();
}

TEST(AlertController, RefusesWhileTheScreenPresentsSomethingOrIsOffScreen)
{
    ShownScreen shown;
    auto *first = new AlertController(QStringLiteral("First"));
    first->present(&shown.screen);
    ASSERT_TRUE(first->isPresented());

    QPointer<AlertController> second = new AlertController(QStringLiteral("Second"));
    second->present(&shown.screen);
    EXPECT_FALSE(second->isPresented());
    EXPECT_EQ(PopupMenus::presentedAlert(&shown.screen), first);
    // Deferred deletions normally wait for the event loop; delivering them here lets the next line
    // see that the object is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second) << "a refused sheet deletes itself";
    first->dismiss();

    ViewController hidden;
    // The view is asked for but never shown, so the refusal is about being off screen.
    hidden.view();
    QPointer<AlertController> offScreen = new AlertController(QStringLiteral("Hidden"));
    offScreen->present(&hidden);
    EXPECT_FALSE(offScreen->isPresented());
}

TEST(AlertController, WithoutSourceViewIsCentredOverThePresenter)
{
    ShownScreen shown;
    auto *alert = new AlertController(QStringLiteral("Centred"));
    alert->addAction(AlertAction(QStringLiteral("One")));
    alert->present(&shown.screen);
    ASSERT_TRUE(alert->menu());
    const QPoint menuCentre = alert->menu()->geometry().center();
    const QPoint screenCentre = shown.screen.view()->mapToGlobal(shown.screen.view()->rect().center());
    // Allows for rounding when halving sizes: an offset of (2, -2) adds up to 4 and passes, (3, 2)
    // makes 5 and fails.
    EXPECT_LE((menuCentre - screenCentre).manhattanLength(), 4);
    alert->dismiss();
}
