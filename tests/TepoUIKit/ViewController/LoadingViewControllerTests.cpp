/*
 * Follows a message banner on a shown screen through sliding in, timed and requested hides,
 * replacement, wrapping, text contrast and accessibility roles. The fixture puts the main queue on
 * a manual clock before it builds the screen, and its advance() moves animations and queued hides
 * together, so seconds pass without waiting. Tests find the banner by searching the widget tree,
 * and BannerScreen counts the hides that go through its override. Showing acts at once, while
 * hiding is queued, so a hide shows its effect only after time is advanced.
 */
#include "TepoUIKit/ViewController/LoadingViewController.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/ManualAnimationDriver.h"
#include "Platform/UI/ReadablePalette.h"
#include "Platform/UI/ViewController.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Network/NetworkingError.h"
#include "TepoUIKit/Helper/ErrorText.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"
#include "TepoUIKit/View/LoadingView.h"

#include "tests/support/MainQueueDrain.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPointer>

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Joins a view controller with the banner behaviour under test and counts hides on the way to the
// base implementation, which still does the work.
class BannerScreen : public ViewController, public LoadingViewController {
public:
    int hideCalls = 0;
    void hideMessage() override
    {
        // Counts requested and timed hides alike, so a test that calls hideMessage() itself has to
        // include its own call in the expected number.
        ++hideCalls;
        LoadingViewController::hideMessage();
    }

protected:
    void loadView() override
    {
        auto *root = new QWidget;
        auto *layout = new QVBoxLayout(root);
        button = new QPushButton(QStringLiteral("Beneath"));
        layout->addWidget(button);
        setView(root);
    }

public:
    QPushButton *button = nullptr;
};

class LoadingViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Switched on before the screen exists, so that whatever the screen schedules is timed by
        // advance() and not by the real clock.
        DispatchQueue::setManualClock(true);
        screen = new BannerScreen;
        screen->view()->resize(400, 600);
        screen->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen->view()));
    }
    void TearDown() override
    {
        // A test may delete the screen itself if it then sets the pointer to null, as deleting
        // null does nothing. The screen goes while the clock is still manual.
        delete screen;
        DispatchQueue::setManualClock(false);
    }
    // Moves animation time and the main queue's clock together.
    void advance(std::chrono::milliseconds span) { driver.advance(span, 10ms); }
    QList<LoadingView *> banners() const { return screen->view()->findChildren<LoadingView *>(); }
    // Null for no banner and also for two or more, so comparing the result with a known banner
    // proves at the same time that no second one exists.
    LoadingView *banner() const
    {
        const QList<LoadingView *> all = banners();
        return all.size() == 1 ? all.first() : nullptr;
    }

    // A fixture member, so it is there before SetUp() and outlives the screen deleted in
    // TearDown().
    ManualAnimationDriver driver;
    BannerScreen *screen = nullptr;
};

} // namespace

TEST_F(LoadingViewControllerTest, LoadingBannerSlidesInFromItsEdgeAndStaysUntilHidden)
{
    // Both edges share one screen, so the first round must end with its banner removed or banner()
    // would not be unambiguous in the second.
    for (LoadingPosition position : {LoadingPosition::top, LoadingPosition::bottom}) {
        screen->showLoading(position, LoadingIndicatorDismissalTime::forever());
        LoadingView *shown = banner();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->label()->text(), TepoUIKitBundle::localizedString("UIVIEWCONTROLLERLOADING_LOADING_TEXT"));
        EXPECT_EQ(shown->palette().color(QPalette::Window), Color::accent());
        EXPECT_EQ(shown->width(), 400);
        const int h = shown->height();
        // With the view 600 high and a banner of, say, 30, the top banner moves from -30 to 0 and
        // the bottom one from 600 to 570.
        const int restingY = position == LoadingPosition::top ? 0 : 600 - h;
        const int outsideY = position == LoadingPosition::top ? -h : 600;
        // Just outside the edge, invisible, letting clicks through.
        EXPECT_EQ(shown->y(), outsideY);
        EXPECT_EQ(shown->alpha(), 0);
        EXPECT_TRUE(shown->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Halfway through the slide, alpha and position must both lie strictly between their start
        // and end values; 210ms after showing, both must have arrived.
        advance(100ms);
        EXPECT_GT(shown->alpha(), 0);
        EXPECT_LT(shown->alpha(), 1);
        EXPECT_NE(shown->y(), outsideY);
        EXPECT_NE(shown->y(), restingY);
        advance(110ms);
        EXPECT_EQ(shown->alpha(), 1);
        EXPECT_EQ(shown->y(), restingY);
        EXPECT_FALSE(shown->testAttribute(Qt::WA_TransparentForMouseEvents));

        advance(60s);
        ASSERT_EQ(banner(), shown) << "a banner shown forever hid itself";

        screen->hideMessage();
        EXPECT_EQ(shown->alpha(), 1) << "the hide must start on a later turn of the main queue";
        advance(150ms);
        // Checked before the pointer is used again: a banner already removed would leave it
        // dangling. 150ms into the hide it must still be there, and by 350ms it must be gone.
        ASSERT_EQ(banner(), shown);
        EXPECT_LT(shown->alpha(), 1);
        EXPECT_NE(shown->y(), restingY);
        advance(200ms);
        EXPECT_TRUE(banners().isEmpty());
        EXPECT_EQ(screen->currentLoadingView(), nullptr);
    }
}

TEST_F(LoadingViewControllerTest, ErrorBannerHidesItselfAfterFourSecondsThroughHideMessage)
{
    screen->showError(NetworkingError::cannotParse(), LoadingPosition::bottom);
    LoadingView *shown = banner();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->label()->text(), Error::text(NetworkingError::cannotParse()));
    EXPECT_EQ(shown->palette().color(QPalette::Window), Color::main());
    // Stops 10ms short of the four seconds; the next step of 20ms reaches 4010ms and crosses the
    // mark.
    advance(3990ms);
    EXPECT_EQ(screen->hideCalls, 0);
    EXPECT_EQ(shown->alpha(), 1);
    advance(20ms);
    EXPECT_EQ(screen->hideCalls, 1);
    advance(400ms);
    EXPECT_TRUE(banners().isEmpty());
    // Ten more seconds show that the timed hide fires once and does not repeat.
    advance(10s);
    EXPECT_EQ(screen->hideCalls, 1);
}

TEST_F(LoadingViewControllerTest, NewMessageReplacesTheBannerAtOnceAndItsTimedHideNeverRuns)
{
    screen->showError(NetworkingError::invalidInput(), LoadingPosition::top);
    advance(1s);
    screen->showMessage(QStringLiteral("Second"), Qt::darkGreen, LoadingPosition::top,
                        LoadingIndicatorDismissalTime::forever());
    // No time is advanced between the two messages, so the old banner has to be removed inside
    // showMessage() itself.
    ASSERT_EQ(banners().size(), 1) << "the first banner must go without animation";
    LoadingView *second = banner();
    EXPECT_EQ(second->label()->text(), QStringLiteral("Second"));
    EXPECT_EQ(second->y(), -second->height());
    // The error was shown one second earlier, so its hide would fall due three seconds into this
    // wait. A count of zero means that hideMessage() was not even called, not just that it left
    // the second banner alone.
    advance(10s);
    EXPECT_EQ(screen->hideCalls, 0);
    EXPECT_EQ(banner(), second);
}

// A timed hide left scheduled by an earlier message must not take away a
// later banner that was meant to stay.
TEST_F(LoadingViewControllerTest, TimedHideRemovesOnlyTheBannerItWasMadeFor)
{
    screen->showError(NetworkingError::cannotParse(), LoadingPosition::bottom);
    advance(1s);
    screen->hideMessage();
    advance(500ms);
    EXPECT_TRUE(banners().isEmpty());
    screen->showLoading(LoadingPosition::bottom, LoadingIndicatorDismissalTime::forever());
    LoadingView *loading = banner();
    ASSERT_NE(loading, nullptr);
    // The error's hide was due at 4s. The loading banner appears at 1.5s and this wait runs to
    // 7.5s, so the due time falls while it shows.
    advance(6s); // well past the error's four seconds
    EXPECT_EQ(banner(), loading);
    EXPECT_EQ(loading->alpha(), 1);
    // The one call is the test's own hideMessage() above; the error's timed hide must add none.
    EXPECT_EQ(screen->hideCalls, 1);
}

TEST_F(LoadingViewControllerTest, LongTextWrapsAndTheBannerGrowsWithIt)
{
    screen->view()->resize(300, 600);
    screen->showMessage(QStringLiteral("Short"), Qt::darkRed, LoadingPosition::top,
                        LoadingIndicatorDismissalTime::forever());
    // Read now, because the next message replaces this banner.
    const int oneLine = banner()->height();
    screen->showMessage(
        QStringLiteral("A much longer message that cannot fit on one line of a narrow screen and wraps"), Qt::darkRed,
        LoadingPosition::top, LoadingIndicatorDismissalTime::forever());
    LoadingView *tall = banner();
    // The label has a margin of 4 above and below. If one line of text is 16 high, oneLine is 24
    // and two lines need 40, which is 2 * 24 - 8, so the banner must be taller than two lines of
    // text.
    EXPECT_GT(tall->height(), 2 * oneLine - 8);
    // 292 is the view's width of 300 less the margin of 4 on either side.
    EXPECT_EQ(tall->label()->geometry(), QRect(4, 4, 292, tall->height() - 8));
    // Plain text keeps markup in a message from being interpreted; it shows as typed.
    EXPECT_EQ(tall->label()->textFormat(), Qt::PlainText);
}

// The requested hide and the timed one are still queued when the screen
// goes; run later, they must neither touch the freed screen (the sanitizer
// tree runs this) nor bring a banner back.
TEST_F(LoadingViewControllerTest, PendingHideOfAScreenThatIsGoneDoesNothing)
{
    screen->showError(NetworkingError::cannotParse(), LoadingPosition::bottom);
    // A QPointer, so the test can see the banner destroyed along with the screen.
    QPointer<LoadingView> shown = banner();
    ASSERT_TRUE(shown);
    screen->hideMessage();
    delete screen;
    // Keeps TearDown() from deleting the screen a second time.
    screen = nullptr;
    EXPECT_FALSE(shown) << "the banner goes with its screen";
    // Long enough to pass both the requested hide and the error's four-second one.
    advance(5s);
    ASSERT_TRUE(drainMainQueue());
    // The screen is gone and can't be searched, and a stray banner might have no parent, so the
    // whole application's widgets are looked through.
    const QWidgetList widgets = QApplication::allWidgets();
    EXPECT_FALSE(
        std::any_of(widgets.begin(), widgets.end(), [](QWidget *w) { return qobject_cast<LoadingView *>(w); }));
}

// Whatever colour the palette gives the banner, its text reads at 4.5:1.
TEST_F(LoadingViewControllerTest, BannerTextReadsOnLightAndDarkColours)
{
    // The set runs from dark to light, with mid grey as a close case: by the WCAG formula white on
    // it reaches only about 3.9:1, while black reaches about 5.3:1, so one fixed text colour would
    // not do for the whole list.
    for (const QColor &colour : {QColor(Qt::darkRed), QColor(0x1f, 0x6f, 0xb5), QColor(0x5a, 0xaa, 0xe6),
                                 QColor(128, 128, 128), QColor(Qt::yellow)}) {
        SCOPED_TRACE(colour.name().toStdString());
        screen->showMessage(QStringLiteral("Message"), colour, LoadingPosition::top,
                            LoadingIndicatorDismissalTime::forever());
        const QColor text = banner()->label()->palette().color(QPalette::WindowText);
        EXPECT_GE(ReadablePalette::contrast(text, colour), ReadablePalette::minimumContrast);
    }
}

// Loading is a status line, said once: asked again while it shows (a second
// load starting, a hide asked for and then taken back) it stays the same
// banner. An error is an alert, and each one is new.
TEST_F(LoadingViewControllerTest, LoadingIsAStatusSaidOnceAndAnErrorAnAlert)
{
    screen->showLoading(LoadingPosition::bottom, LoadingIndicatorDismissalTime::forever());
    QPointer<LoadingView> loading = banner();
    ASSERT_TRUE(loading);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(loading.data())->role(), QAccessible::StatusBar);
    advance(1s);
    screen->hideMessage();
    // Called before the clock moves, so the hide is still queued and this call has to take it
    // back.
    screen->showLoading(LoadingPosition::bottom, LoadingIndicatorDismissalTime::forever());
    advance(2s);
    EXPECT_EQ(banner(), loading.data()) << "the same banner, not announced again";
    // Two seconds are ample for a hide to finish, so full opacity shows that it was cancelled and
    // not merely delayed.
    EXPECT_EQ(loading->alpha(), 1);

    screen->showError(NetworkingError::cannotParse(), LoadingPosition::bottom);
    // Replaced within showError(), with no time advanced; an error does not reuse the loading
    // banner.
    EXPECT_FALSE(loading);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(banner())->role(), QAccessible::AlertMessage);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(banner())->text(QAccessible::Name),
              Error::text(NetworkingError::cannotParse()));
}
