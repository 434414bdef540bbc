/*
 * Runs real widgets under Google Test to check how view controllers build their views, report
 * appearance, stack in a navigation controller, present one another, hand over focus and animate.
 * Helper screens either build a few known widgets or write their lifecycle calls into a
 * QStringList owned by the test, so one comparison checks both the calls and their order. The
 * windowed tests give a Window a root controller, size and show it, act on the controllers, then
 * look at the log, geometry, focus or accessibility tree. Lifecycle calls and stack changes are
 * expected at once, while dropped screens and finished transition pictures go through deferred
 * deletion, which a test has to deliver before checking that they are gone.
 */
#include "Platform/Core/ManualAnimationDriver.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/ViewState.h"
#include "Platform/UI/Window.h"
#include "tests/support/Screenshots.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Readable failure messages for the call logs.
static void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(", ").toStdString();
}

namespace {

// Writes every lifecycle call into a shared log as "<name>.<call>".
class LoggingScreen : public ViewController {
public:
    // The title is set from m_name because name has already been moved from. Title and log prefix
    // are thus the same string, which lets a test expect "first" both in the log and on the back
    // button. The log is held by raw pointer and must outlive the screen; the tests declare it
    // before the window or navigation controller.
    LoggingScreen(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) { setTitle(m_name); }
    QLabel *label = nullptr;

protected:
    // Runs on the first view access, so label stays null until then. The call is noted before the
    // widget is built, which puts loadView ahead of whatever setView may lead to.
    void loadView() override
    {
        note("loadView");
        label = new QLabel(m_name);
        setView(label);
    }
    void viewDidLoad() override { note("viewDidLoad"); }
    // The four appearance overrides drop their bool, so an expected log reads the same for
    // animated and unanimated changes.
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    // Joins name and call with a dot: screen "second" and call "willAppear" give
    // "second.willAppear".
    void note(const char *call) { m_log->append(m_name + QLatin1Char('.') + QLatin1String(call)); }
    QString m_name;
    QStringList *m_log;
};

// deleteLater only posts an event, and no event loop runs between the statements of a test. The
// null receiver delivers the pending deletes of all objects in this thread, so a QPointer can be
// checked right afterwards.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Virtual calls made from a base constructor would not reach the subclass, so the view has to wait
// until someone asks for it.
TEST(ViewController, BuildsItsViewOnceOnFirstAccessWithTheSubclassesOverrides)
{
    QStringList log;
    LoggingScreen screen("a", &log);
    EXPECT_FALSE(screen.isViewLoaded());
    // The constructor has already called setTitle, so this also shows that setting a title does
    // not build the view.
    EXPECT_TRUE(log.isEmpty());
    QWidget *view = screen.view();
    EXPECT_EQ(view, screen.label);
    // The second access comes before the log check, so a view built twice would show up there as a
    // second loadView.
    EXPECT_EQ(screen.view(), view);
    EXPECT_EQ(log, (QStringList{"a.loadView", "a.viewDidLoad"}));
    EXPECT_EQ(screen.navigationItem()->title(), "a");
}

TEST(ViewController, WindowShowsItsRootAndReportsAppearance)
{
    QStringList log;
    Window window;
    auto *root = new LoggingScreen("root", &log);
    window.setRootViewController(root);
    window.resize(300, 200);
    window.show();
    window.hide();
    // The disappearance pair comes from hide(), not from tearing down the window, since the log is
    // compared while the window still exists.
    EXPECT_EQ(log, (QStringList{"root.loadView", "root.viewDidLoad", "root.willAppear", "root.didAppear",
                                "root.willDisappear", "root.didDisappear"}));
}

TEST(NavigationController, PushAndPopMoveAppearanceAndTheBar)
{
    QStringList log;
    Window window;
    auto *navigation = new NavigationController(new LoggingScreen("first", &log));
    window.setRootViewController(navigation);
    window.resize(400, 300);
    window.show();
    log.clear();

    // Held in a QPointer so that the end of the test can see the popped screen being deleted.
    QPointer<ViewController> second = new LoggingScreen("second", &log);
    auto *action = new BarButtonItem("Save & Close", second);
    second->navigationItem()->setRightBarButtonItem(action);
    navigation->pushViewController(second);
    // The new view is loaded before the old screen hears anything. Then both will-calls come, the
    // leaving screen first, and after them both did-calls in the same order.
    EXPECT_EQ(log, (QStringList{"second.loadView", "second.viewDidLoad", "first.willDisappear", "second.willAppear",
                                "first.didDisappear", "second.didAppear"}));
    EXPECT_EQ(navigation->topViewController(), second);
    EXPECT_EQ(second->navigationController(), navigation);

    QWidget *bar = navigation->navigationBar();
    // The bar's parts are found by object name, so renaming "titleLabel" or "backButton" in the
    // bar breaks these lookups.
    auto *title = bar->findChild<QLabel *>("titleLabel");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "second");
    auto *back = bar->findChild<QToolButton *>("backButton");
    ASSERT_NE(back, nullptr);
    // The back button carries the title of the screen below, not of the one on top.
    EXPECT_EQ(back->text(), "first");
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(title->isVisible());
    // A title from data shows its "&" as written, not as a mnemonic.
    EXPECT_EQ(action->action()->text(), "Save && Close");
    second->navigationItem()->setTitle("renamed");
    // Looks the label up again, so the check holds whether the bar updates its label or builds a
    // new one.
    EXPECT_EQ(bar->findChild<QLabel *>("titleLabel")->text(), "renamed");

    log.clear();
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"second.willDisappear", "first.willAppear", "second.didDisappear", "first.didAppear"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    // With one screen left there is nothing to go back to, and the bar no longer holds the button.
    // The earlier back pointer must not be used from here on.
    EXPECT_EQ(bar->findChild<QToolButton *>("backButton"), nullptr);
    flushDeletes();
    EXPECT_TRUE(second.isNull());
    // The root stays.
    EXPECT_FALSE(navigation->popViewController());
}

// This stack has no window, so the test sends the appearance transition itself.
TEST(NavigationController, ScreensPushedWhileOffScreenAppearWithTheStack)
{
    QStringList log;
    NavigationController navigation(new LoggingScreen("first", &log));
    navigation.pushViewController(new LoggingScreen("second", &log));
    navigation.pushViewController(new LoggingScreen("third", &log));
    EXPECT_FALSE(log.contains("first.willAppear"));
    log.clear();
    navigation.beginAppearanceTransition(true, false);
    navigation.endAppearanceTransition();
    // The log was cleared after the pushes, so finding third.loadView here means that pushing off
    // screen built no view. The second screen is absent because just the top one loads and
    // appears.
    EXPECT_EQ(log, (QStringList{"third.loadView", "third.viewDidLoad", "third.willAppear", "third.didAppear"}));
    navigation.popToRootViewController(false);
    EXPECT_EQ(navigation.viewControllers().size(), 1);
    // The stack counts as on screen since the transition above, so popping to the root makes
    // "first" appear, skipping "second".
    EXPECT_TRUE(log.contains("first.didAppear"));
}

TEST(ViewController, PresentedScreensCoverTheWindowStackAndGoOnDismissal)
{
    QStringList log;
    Window window;
    auto *root = new LoggingScreen("root", &log);
    window.setRootViewController(root);
    window.resize(400, 300);
    window.show();
    log.clear();

    QPointer<ViewController> sheet = new LoggingScreen("sheet", &log);
    bool presented = false;
    // The completion has run by the time the next line checks it, even though animation was asked
    // for; it does not wait for the fade.
    root->present(sheet, true, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), root);
    // No root.willDisappear is expected: a covered screen is not told that it disappears.
    EXPECT_EQ(log, (QStringList{"sheet.loadView", "sheet.viewDidLoad", "sheet.willAppear", "sheet.didAppear"}));
    QWidget *layer = sheet->view()->parentWidget();
    EXPECT_EQ(layer->geometry(), window.rect());
    EXPECT_EQ(sheet->view()->geometry(), window.rect());
    window.resize(500, 350);
    // The layer follows the window's new size within resize(), without the test processing events.
    EXPECT_EQ(layer->geometry(), window.rect());
    EXPECT_EQ(sheet->view()->geometry(), window.rect());
    EXPECT_TRUE(sheet->view()->isVisible());

    // A second presentation stacks on the first; as a sheet it is centred
    // at its size, shrunk to the window.
    QPointer<ViewController> over = new LoggingScreen("over", &log);
    over->setModalPresentationStyle(ViewController::ModalPresentationStyle::formSheet);
    over->setPreferredContentSize(QSize(300, 400));
    // The root already presents the sheet, so the request passes to the top of the chain and the
    // sheet becomes the presenter.
    root->present(over);
    EXPECT_EQ(sheet->presentedViewController(), over);
    // The window is 500x350 and the sheet keeps 16 pixels free on each side. The height becomes
    // min(400, 350 - 32) = 318 and the width stays 300, so x = (500 - 300) / 2 = 100 and y = (350
    // - 318) / 2 = 16.
    EXPECT_EQ(over->view()->geometry(), QRect(100, 16, 300, 318));

    log.clear();
    bool dismissed = false;
    sheet->dismiss(true, [&] { dismissed = true; }); // dismisses what it presents
    EXPECT_TRUE(dismissed);
    // The sheet itself logs nothing when the screen above it goes, matching the silence when it
    // was covered.
    EXPECT_EQ(log, (QStringList{"over.willDisappear", "over.didDisappear"}));
    sheet->dismiss(); // and now itself
    EXPECT_EQ(root->presentedViewController(), nullptr);
    flushDeletes();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(over.isNull());
    EXPECT_EQ(window.findChild<QWidget *>("presentationLayer"), nullptr);
}

TEST(ViewController, ASheetThatFitsItsContentIsAsTallAsItUpToTheWindow)
{
    Window window;
    auto *root = new ViewController;
    window.setRootViewController(root);
    window.resize(600, 500);
    window.show();

    // A form of some rows under a navigation bar, as the settings are.
    class Form : public ViewController {
    public:
        // Kept so the test can add rows after the sheet is up. It is null until loadView has run.
        QVBoxLayout *rows = nullptr;

    protected:
        void loadView() override
        {
            auto *content = new QWidget;
            rows = new QVBoxLayout(content);
            for (int i = 0; i < 3; ++i)
                rows->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
            setView(content);
        }
    };
    auto *form = new Form;
    // Asking for the view is what fills form->rows, so this line must come before rows is read.
    QWidget *content = form->view();
    QVBoxLayout *rows = form->rows;
    auto *sheet = new NavigationController(form);
    sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::formSheet);
    sheet->setPreferredContentSize(QSize(400, 450));
    sheet->setSheetFitsContent(true);
    root->present(sheet);
    const int bar = sheet->navigationBar()->sizeHint().height();
    // Three rows need less than the preferred 450, so the sheet shrinks to content plus bar, while
    // the width keeps the preferred 400.
    EXPECT_EQ(sheet->view()->height(), content->sizeHint().height() + bar);
    EXPECT_EQ(sheet->view()->width(), 400);

    // More content makes it taller, up to the window less its margin.
    for (int i = 3; i < 40; ++i)
        rows->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
    // The limit is the window less 16 pixels above and below, 468, which is more than the
    // preferred 450: with fitting on, that height is no cap. The new size hint reaches the sheet
    // through posted layout events, so the check retries while the event loop runs.
    QTRY_COMPARE(sheet->view()->height(), 500 - 32);
    window.resize(600, 900);
    // A window of 900 allows up to 868, so the forty rows fit again and the content decides the
    // height. This relies on rows and bar together staying below that limit.
    EXPECT_EQ(sheet->view()->height(), content->sizeHint().height() + bar);
    EXPECT_EQ(sheet->view()->y(), (900 - sheet->view()->height()) / 2);
}

TEST(NavigationController, TheTopScreensTitleViewStandsInForItsTitle)
{
    QStringList log;
    NavigationController navigation(new LoggingScreen("first", &log));
    auto *screen = navigation.topViewController();
    QPointer<QLabel> titleView = new QLabel("Discover");
    screen->navigationItem()->setTitleView(titleView);
    QWidget *bar = navigation.navigationBar();
    // Setting the title view moves it into the bar, which then has no title label at all.
    EXPECT_EQ(titleView->parentWidget(), bar);
    EXPECT_EQ(bar->findChild<QLabel *>("titleLabel"), nullptr);

    // A new title view replaces the old one, which goes.
    QPointer<QLabel> next = new QLabel("Discover: books");
    screen->navigationItem()->setTitleView(next);
    flushDeletes();
    EXPECT_TRUE(titleView.isNull());
    EXPECT_EQ(next->parentWidget(), bar);
    navigation.setNavigationBarHidden(true);
    // Asks isHidden because isVisible would be false anyway: this stack is not in a shown window.
    EXPECT_TRUE(bar->isHidden());
}

TEST(NavigationController, ScreenshotOfAPushedScreenWithItsBar)
{
    QStringList log;
    Window window;
    auto *navigation = new NavigationController(new LoggingScreen("Timeline", &log));
    window.setRootViewController(navigation);
    window.resize(360, 200);
    window.show();
    auto *profile = new LoggingScreen("Profile", &log);
    profile->navigationItem()->setRightBarButtonItem(new BarButtonItem("Follow", profile));
    navigation->pushViewController(profile);
    EXPECT_TRUE(saveScreenshot(&window, QStringLiteral("navigation-bar")));
}

namespace {

// Accessible names of everything the tree under `root` reaches.
QStringList accessibleNames(QAccessibleInterface *root)
{
    QStringList names;
    // Covers a missing interface for the root as well as a null child met in the recursion.
    if (!root)
        return names;
    // A nameless node adds nothing to the list, but its children are still walked below.
    if (const QString name = root->text(QAccessible::Name); !name.isEmpty())
        names << name;
    for (int i = 0; i < root->childCount(); ++i)
        names << accessibleNames(root->child(i));
    return names;
}

// A screen of two buttons named after it.
class ButtonsScreen : public ViewController {
public:
    explicit ButtonsScreen(QString name) : m_name(std::move(name)) {}
    // Both buttons are null until loadView has run, so a test reads them after presenting, pushing
    // or showing the screen.
    QPushButton *first = nullptr;
    QPushButton *second = nullptr;

protected:
    void loadView() override
    {
        auto *view = new QWidget;
        auto *layout = new QVBoxLayout(view);
        first = new QPushButton(m_name + " one", view);
        second = new QPushButton(m_name + " two", view);
        layout->addWidget(first);
        layout->addWidget(second);
        // A button's default focus policy comes from the platform style, and some styles leave
        // buttons out of the Tab order. Setting it here makes the focus walks the same everywhere.
        for (QPushButton *button : {first, second})
            button->setFocusPolicy(Qt::StrongFocus);
        setView(view);
    }

private:
    QString m_name;
};

} // namespace

TEST(ViewController, WhatAPresentedScreenCoversTakesNoFocusKeysShortcutsOrScreenReader)
{
    // Each style gets its own window and screens, so nothing carries over from the first round to
    // the second.
    for (const auto style :
         {ViewController::ModalPresentationStyle::fullScreen, ViewController::ModalPresentationStyle::formSheet}) {
        SCOPED_TRACE(int(style));
        Window window;
        // Something the window keeps beside its content, as a toolbar.
        auto *toolbarButton = new QToolButton(&window);
        toolbarButton->setText("New Post");
        // The cast relies on the window laying out its content in a QVBoxLayout; index 0 puts the
        // button above that content.
        static_cast<QVBoxLayout *>(window.layout())->insertWidget(0, toolbarButton);
        auto *root = new ButtonsScreen("Timeline");
        window.setRootViewController(root);
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        // Key presses, focus and shortcuts depend on an active window, so the test stops here if
        // it does not become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focuses the second button, not the first, so that getting it back later cannot be
        // mistaken for the default of focusing the first control.
        root->second->setFocus();
        int refreshes = 0;
        // A QShortcut works for its whole window by default, so moving the focus into the
        // presented screen would not be enough to silence it.
        auto *refresh = new QShortcut(QKeySequence("Ctrl+R"), root->view());
        QObject::connect(refresh, &QShortcut::activated, [&] { ++refreshes; });
        // Disabled by its owner before the presentation, to show that uncovering restores the
        // earlier state and does not simply enable everything.
        auto *disabledBefore = new QPushButton("Unavailable", root->view());
        disabledBefore->setEnabled(false);

        auto *compose = new ButtonsScreen("Compose");
        compose->setModalPresentationStyle(style);
        root->present(compose, false);
        EXPECT_TRUE(root->isCoveredByPresentation());
        EXPECT_FALSE(compose->isCoveredByPresentation());
        EXPECT_EQ(window.focusWidget(), compose->first);
        // Tab and Shift+Tab cycle inside the presented screen.
        QStringList walked;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
            walked << static_cast<QPushButton *>(window.focusWidget())->text();
        }
        QTest::keyClick(window.focusWidget(), Qt::Key_Backtab);
        walked << static_cast<QPushButton *>(window.focusWidget())->text();
        // The walk starts on "Compose one". Three Tabs give two, one, two and the Backtab gives
        // one, so the focus wraps round and never reaches the toolbar or the covered buttons.
        EXPECT_EQ(walked, (QStringList{"Compose two", "Compose one", "Compose two", "Compose one"}));
        QTest::keyClick(window.focusWidget(), Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(refreshes, 0);
        const QStringList covered = accessibleNames(QAccessible::queryAccessibleInterface(&window));
        EXPECT_TRUE(covered.contains("Compose one"));
        // The toolbar button sits beside the content, so it stays enabled and readable while the
        // root's own buttons drop out of the tree.
        EXPECT_TRUE(covered.contains("New Post"));
        EXPECT_FALSE(covered.contains("Timeline one"));
        EXPECT_FALSE(covered.contains("Timeline two"));
        EXPECT_TRUE(toolbarButton->isEnabled());

        compose->dismiss(false);
        EXPECT_FALSE(root->isCoveredByPresentation());
        EXPECT_EQ(window.focusWidget(), root->second);
        EXPECT_TRUE(root->first->isEnabled());
        EXPECT_FALSE(disabledBefore->isEnabled());
        QTest::keyClick(window.focusWidget(), Qt::Key_R, Qt::ControlModifier);
        // The same keys now fire the shortcut once, which also shows that the press made while
        // covered was not kept for later.
        EXPECT_EQ(refreshes, 1);
        const QStringList uncovered = accessibleNames(QAccessible::queryAccessibleInterface(&window));
        EXPECT_TRUE(uncovered.contains("Timeline one"));
        // No deferred deletes are delivered first, so the dismissed screen has to leave the
        // accessibility tree at once.
        EXPECT_FALSE(uncovered.contains("Compose one"));
    }
}

namespace {

// A field that does something with Escape itself, as one with an open
// completion list does.
class EscapeTakingField : public QLineEdit {
public:
    int taken = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Escape) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // Counts the key and accepts it without calling the base class. An accepted key press does
        // not go on to the parent widgets, so the sheet's own Escape action stays out of it.
        ++taken;
        event->accept();
    }
};

// A sheet with a button before two fields, the second one preferred.
class FieldsScreen : public ViewController {
public:
    QPushButton *cancel = nullptr;
    EscapeTakingField *taking = nullptr;
    QLineEdit *plain = nullptr;

protected:
    void loadView() override
    {
        auto *view = new QWidget;
        auto *layout = new QVBoxLayout(view);
        cancel = new QPushButton("Cancel", view);
        cancel->setFocusPolicy(Qt::StrongFocus);
        // Created without a parent; adding it to the layout makes it a child of view.
        taking = new EscapeTakingField;
        plain = new QLineEdit;
        layout->addWidget(cancel);
        layout->addWidget(taking);
        layout->addWidget(plain);
        setView(view);
        // Without this the focus would go to the first control, the Cancel button.
        setPreferredFocusWidget(plain);
    }
};

} // namespace

TEST(ViewController, EscapeGoesBackOneScreenOrCancelsThePresentedOneWhenNoWidgetTakesIt)
{
    Window window;
    auto *root = new ButtonsScreen("Timeline");
    auto *navigation = new NavigationController(root);
    window.setRootViewController(navigation);
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    root->second->setFocus();

    // A pushed screen takes the focus on its first control, not the back
    // button; Escape pops it and the focus is back where it was.
    auto *pushed = new ButtonsScreen("Conversation");
    navigation->pushViewController(pushed, false);
    EXPECT_EQ(window.focusWidget(), pushed->first);
    QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_EQ(window.focusWidget(), root->second);
    QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
    // At the root Escape finds nothing to go back to, so the stack keeps its one screen.
    EXPECT_EQ(navigation->viewControllers().size(), 1);

    // A sheet opens on its preferred field; Escape is its Cancel, unless
    // the focused field does something with it.
    int cancels = 0;
    auto *sheet = new FieldsScreen;
    // The sheet keeps the action that dismisses it, so the action refers to it through a QPointer,
    // which turns null if the sheet is deleted.
    QPointer<FieldsScreen> weakSheet(sheet);
    sheet->setEscapeAction([&cancels, weakSheet] {
        ++cancels;
        if (weakSheet)
            weakSheet->dismiss(false);
    });
    sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::formSheet);
    navigation->present(sheet, false);
    EXPECT_EQ(window.focusWidget(), sheet->plain);
    sheet->taking->setFocus();
    QTest::keyClick(sheet->taking, Qt::Key_Escape);
    EXPECT_EQ(sheet->taking->taken, 1);
    // The field took the key, so the Cancel action did not run and the sheet is still up for the
    // next step.
    EXPECT_EQ(cancels, 0);
    sheet->plain->setFocus();
    QTest::keyClick(sheet->plain, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    // The focus returns to the button that had it before the sheet was presented, across both the
    // push and the presentation.
    EXPECT_EQ(window.focusWidget(), root->second);
}

TEST(ViewController, PushPopPresentAndDismissAnimateOnlyWhenAsked)
{
    using namespace std::chrono_literals;
    // Animation time moves just through advance(), so the alpha and picture checks do not depend
    // on the machine's speed. Declared before the window, the driver also outlives the widgets
    // being animated.
    ManualAnimationDriver driver;
    QStringList log;
    Window window;
    auto *navigation = new NavigationController(new LoggingScreen("first", &log));
    window.setRootViewController(navigation);
    window.resize(400, 300);
    window.show();
    // Looks the picture up afresh at each call, since each animated push or pop makes its own and
    // the old one is deleted.
    auto transition = [&] { return window.findChild<QWidget *>("navigationTransition"); };

    navigation->pushViewController(new LoggingScreen("second", &log), false);
    EXPECT_EQ(transition(), nullptr);
    // The stack and the calls change at once; a picture slides in.
    log.clear();
    navigation->pushViewController(new LoggingScreen("third", &log), true);
    EXPECT_TRUE(log.contains("third.didAppear"));
    ASSERT_NE(transition(), nullptr);
    // The slide must still be running after 175 ms and be done after 175 + 400 = 575 ms, so its
    // duration may change within those bounds without breaking the test.
    driver.advance(175ms);
    auto *slide = transition();
    ASSERT_NE(slide, nullptr);
    EXPECT_TRUE(slide->isVisible());
    driver.advance(400ms);
    // The finished picture is removed by deferred deletion and would still be found without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(transition(), nullptr);
    navigation->popViewController(true);
    EXPECT_NE(transition(), nullptr);
    driver.advance(400ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(transition(), nullptr);

    // A presentation fades in; a dismissal fades a picture out.
    auto *sheet = new LoggingScreen("sheet", &log);
    navigation->present(sheet, true);
    QWidget *layer = window.findChild<QWidget *>("presentationLayer");
    ASSERT_NE(layer, nullptr);
    // No time has passed yet, so the fade is exactly at its start.
    EXPECT_DOUBLE_EQ(ViewState::alpha(layer), 0);
    driver.advance(125ms);
    EXPECT_GT(ViewState::alpha(layer), 0);
    EXPECT_LT(ViewState::alpha(layer), 1);
    // Brings the total to 125 + 200 = 325 ms, so the fade has to last longer than 125 ms and no
    // longer than 325 ms.
    driver.advance(200ms);
    EXPECT_DOUBLE_EQ(ViewState::alpha(layer), 1);
    sheet->dismiss(true);
    // The dismissal fades a separate picture, so the check looks for that and not for the
    // presentation layer.
    QWidget *picture = window.findChild<QWidget *>("dismissalTransition");
    ASSERT_NE(picture, nullptr);
    driver.advance(125ms);
    EXPECT_LT(ViewState::alpha(picture), 1);
    driver.advance(200ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<QWidget *>("dismissalTransition"), nullptr);

    // Without animation nothing moves.
    auto *still = new LoggingScreen("still", &log);
    navigation->present(still, false);
    // Finds the layer by name, so the first sheet's layer must be gone by now or it could be
    // returned instead.
    EXPECT_DOUBLE_EQ(ViewState::alpha(window.findChild<QWidget *>("presentationLayer")), 1);
    still->dismiss(false);
    EXPECT_EQ(window.findChild<QWidget *>("dismissalTransition"), nullptr);
}

TEST(ViewController, TheWindowTellsItsScreensOfSizeAndLookChanges)
{
    struct Watching : ViewController {
        QList<QSize> sizes;
        QList<ViewController::TraitCollection> previous;
        // Records the size before calling the base class, which still gets to do its own part.
        void viewWillTransition(const QSize &size) override
        {
            sizes.append(size);
            ViewController::viewWillTransition(size);
        }
        void traitCollectionDidChange(const TraitCollection &before) override
        {
            previous.append(before);
            ViewController::traitCollectionDidChange(before);
        }
    };
    Window window;
    auto *navigation = new NavigationController(new Watching);
    // The cast holds because nothing has been pushed, so the top screen is the Watching one passed
    // in above.
    auto *screen = static_cast<Watching *>(navigation->topViewController());
    window.setRootViewController(navigation);
    window.resize(400, 300);
    window.show();
    // Drops the sizes reported while the window was set up, so the next check sees a single
    // resize.
    screen->sizes.clear();
    window.resize(500, 320);
    // The screen is told the window's whole size, although the navigation bar takes part of that
    // height.
    EXPECT_EQ(screen->sizes, (QList<QSize>{QSize(500, 320)}));
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    window.setPalette(dark);
    ASSERT_EQ(screen->previous.size(), 1);
    // The callback receives the traits from before the change. A window colour of (30, 30, 30)
    // turns the look dark, so the recorded value is light; this relies on the starting palette
    // counting as light.
    EXPECT_EQ(screen->previous.first().userInterfaceStyle, ViewController::TraitCollection::UserInterfaceStyle::light);
    window.setPalette(dark);
    // Setting the same palette again changes no trait, so no second call arrives.
    EXPECT_EQ(screen->previous.size(), 1);
}

TEST(ViewController, ScreenshotOfASheetOverAList)
{
    struct Rows : TableViewDataSource {
        // Thirty rows of 44 pixels make 1320, more than the 520 pixel window, so the list fills
        // the picture behind the sheet.
        int numberOfRows(TableView &, int) const override { return 30; }
        TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
        {
            auto *cell = table.dequeueReusableCell("Row", path);
            // The text is set on each request because a reused cell still shows its former row.
            // Rows count from 0, so row 0 reads "Post 1 in the timeline".
            cell->findChild<QLabel *>()->setText(QStringLiteral("Post %1 in the timeline").arg(path.row + 1));
            return cell;
        }
    } rows;
    struct ListScreen : ViewController {
        TableViewDataSource *source = nullptr;
        void loadView() override
        {
            auto *table = new TableView;
            table->setRowHeight(44);
            // The name must match the one cellForRow asks for, and the factory is registered
            // before the data source so that it is there when the first cell is wanted.
            table->registerCell("Row", [] {
                auto *cell = new TableViewCell;
                auto *layout = new QVBoxLayout(cell);
                layout->addWidget(new QLabel(cell));
                return cell;
            });
            table->setDataSource(source);
            setView(table);
        }
    };
    Window window;
    auto *list = new ListScreen;
    // Must be set before the view is loaded, because loadView reads source once. The rows object
    // is declared before the window and so outlives the table pointing at it.
    list->source = &rows;
    window.setRootViewController(new NavigationController(list));
    window.resize(480, 520);
    window.show();
    auto *sheet = new ButtonsScreen("Compose");
    sheet->setModalPresentationStyle(ViewController::ModalPresentationStyle::formSheet);
    // The sheet fits inside the 480x520 window at its full size, which leaves part of the list in
    // view around it.
    sheet->setPreferredContentSize(QSize(320, 200));
    list->present(sheet, false);
    // Lays the rows out now, so that the screenshot does not depend on a pending layout pass.
    static_cast<TableView *>(list->view())->layoutIfNeeded();
    EXPECT_TRUE(saveScreenshot(&window, QStringLiteral("sheet-over-list")));
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(&window);
    const QStringList names = accessibleNames(tree);
    // The first row has been laid out by now, so its absence from the names comes from being
    // covered by the sheet.
    EXPECT_FALSE(names.contains("Post 1 in the timeline"));
}
