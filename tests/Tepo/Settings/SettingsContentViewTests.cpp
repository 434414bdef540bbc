/*
 * Drives the settings screen through real widgets in a shown window and checks what lands in the
 * shared user settings, what the desktop is asked to open and which screens are on show. The
 * fixture replaces the process-wide store backend with a scripted one, and open() then builds
 * window, presenter, navigator and screen in that order. Input reaches the form as clicks,
 * keystrokes or accessibility calls; settle() drains the main queue, so that deferred refreshes
 * have run before an expectation reads the state. The settings outlive a test, which is why both
 * blog setups are cleared before and after it.
 */
#include "Tepo/Settings/SettingsContentView.h"

#include "Platform/Core/StringTable.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/MailComposeViewController.h"
#include "Platform/UI/Window.h"
#include "Tepo/Helper/AppResources.h"
#include "Tepo/Settings/AcknowledgementView.h"
#include "Tepo/Settings/MuteView.h"

#include "tests/Tepo/Settings/ScriptedStore.h"
#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {

// Looks the words up in the string table, so rewording an entry there does not break an
// expectation.
QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

// Desktop helpers first on PATH: xdg-mime answers whether a mail program is
// set up, xdg-open writes down what it was handed.
class RecordingDesktop {
public:
    // Putting the temporary directory in front makes the two scripts win over installed programs
    // of the same names, while the rest of PATH stays usable. Child processes inherit the change,
    // so build this object before the step that starts a helper.
    RecordingDesktop() : m_oldPath(qEnvironmentVariable("PATH"))
    {
        qputenv("PATH", (m_dir.path() + QLatin1Char(':') + m_oldPath).toLocal8Bit());
        // Each run appends its first argument as one line, so two calls leave two lines. Only %1
        // is filled in by arg(); the %s is left for the shell's printf.
        write(QStringLiteral("xdg-open"),
              QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(openedFile()));
        setMailProgram(true);
    }
    ~RecordingDesktop() { qputenv("PATH", m_oldPath.toLocal8Bit()); }

    // Absence shows as empty output, not as a failure: both scripts exit with 0. The file is
    // rewritten in place, so a test may switch in the middle and the next start of xdg-mime sees
    // it.
    void setMailProgram(bool present)
    {
        write(QStringLiteral("xdg-mime"),
              present ? QStringLiteral("#!/bin/sh\necho mail.desktop\n") : QStringLiteral("#!/bin/sh\nexit 0\n"));
    }
    QString openedFile() const { return m_dir.filePath(QStringLiteral("opened")); }
    // Until xdg-open has run once there is no file, and the list is empty. Skipping empty parts
    // drops the piece after the last newline, so one call gives exactly one entry.
    QStringList opened() const
    {
        QFile file(openedFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // A fatal assertion needs a function that returns void, which a constructor is not, and it
    // ends this helper alone. The execute permission is what lets a search through PATH run the
    // script.
    void write(const QString &name, const QString &script)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.toUtf8());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Deletes the scripts and the record with the object. The destructor's body runs before its
    // members go, so PATH is restored while the directory still exists.
    QTemporaryDir m_dir;
    QString m_oldPath;
};

class SettingsContentViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppResources::registerResources();
        PaymentQueue::defaultQueue().reset();
        store = std::make_shared<ScriptedStore>();
        // Runs on the store's own thread, which is why the counter is atomic. The requested
        // identifiers are ignored: each request gets the same three products. The lambda uses the
        // fixture, so the answer has to arrive while the fixture lives; open() sees to that by
        // waiting for the cards.
        store->onProducts = [this](const QSet<QString> &, StoreBackend::ProductsCompletion completion) {
            ++productRequests;
            completion(ScriptedStore::answer({{"nice_tip", 0.99}, {"big_tip", 4.99}, {"huge_tip", 9.99}}),
                       std::nullopt);
        };
        StoreBackend::setCurrent(store);
        settings = UserSettings::shared();
        settings->setWordpressInfo(std::nullopt);
        settings->setMicropubInfo(std::nullopt);
    }
    void TearDown() override
    {
        // The window goes before the settings are cleared and the backend is unset, so neither
        // step runs with a window on show.
        window.reset();
        settings->setWordpressInfo(std::nullopt);
        settings->setMicropubInfo(std::nullopt);
        StoreBackend::setCurrent(nullptr);
    }

    // Presents the settings over a root screen, as the application navigator does.
    void open()
    {
        window = std::make_unique<Window>();
        presenter = new ViewController;
        window->setRootViewController(presenter);
        window->resize(520, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        navigator = std::make_shared<SettingsNavigator>(
            presenter,
            [this] {
                // Records the state at the moment of the call, since looking after the click could
                // no longer tell which came first, the sign-out or the closing.
                logoutCalls.append(presenter->presentedViewController() == nullptr ? "after dismiss"
                                                                                   : "before dismiss");
            },
            settings);
        // The closing callback may be kept longer than the presenter lives; the guarded pointer
        // then turns null and the call does nothing.
        QPointer<ViewController> presenting(presenter);
        screen = new SettingsContentView(
            [presenting] {
                if (presenting)
                    presenting->dismiss(true);
            },
            navigator, std::make_shared<SettingsViewModel>(settings));
        presenter->present(screen, false);
        // The products come from another thread. Waiting for the first card here keeps the tip jar
        // from filling up in the middle of a test's own steps.
        ASSERT_TRUE(runUntil([&] { return !screen->tipJarSection()->tipJarView()->cards().isEmpty(); }));
    }
    // Use after each input. The second check proves that one drain was enough; a refresh that kept
    // scheduling another would fail here.
    void settle()
    {
        ASSERT_TRUE(drainMainQueue());
        ASSERT_FALSE(screen->isRefreshPending());
    }
    // The visibility check catches typing into a field whose section is switched off. The queue is
    // drained once, after the last character, not between characters.
    void typeInto(QLineEdit *field, const QString &typed)
    {
        ASSERT_TRUE(field->isVisibleTo(window.get()));
        field->setFocus();
        QTest::keyClicks(field, typed);
        settle();
    }

    std::shared_ptr<ScriptedStore> store;
    std::atomic_int productRequests = 0;
    std::shared_ptr<UserSettings> settings;
    std::unique_ptr<Window> window;
    ViewController *presenter = nullptr;
    std::shared_ptr<SettingsNavigator> navigator;
    // Guarded, because the screen is handed over to the presenter; it turns null if the screen is
    // deleted, and waiting conditions can test for that.
    QPointer<SettingsContentView> screen;
    QStringList logoutCalls;
};

TEST_F(SettingsContentViewTest, SettingUpWordPressThenMicropubThroughTheForm)
{
    open();
    QList<QString> headers;
    // Comparing the whole list fixes the order of the sections as well as their titles.
    for (FormSection *section : screen->form()->sections())
        headers << section->headerLabel()->text();
    EXPECT_EQ(headers, (QList<QString>{text("SETTINGSVIEWCONTROLLER_BLOGSETUP_TITLE"),
                                       text("SETTINGSVIEWCONTROLLER_MICROPUBSETUP_TITLE"),
                                       text("SETTINGSVIEWCONTROLLER_ACCOUNT_TITLE"),
                                       text("SETTINGSVIEWCONTROLLER_OTHER_TITLE"), text("IN-APP-PURCHASE-TIP-JAR")}));
    WordpressSection *wordpress = screen->wordpressSection();
    MicropubSection *micropub = screen->micropubSection();
    EXPECT_FALSE(wordpress->urlField()->isVisibleTo(window.get()));
    saveScreenshot(window.get(), QStringLiteral("settings-neither"));

    wordpress->toggle()->click();
    settle();
    EXPECT_EQ(wordpress->passwordField()->echoMode(), QLineEdit::Password);
    typeInto(wordpress->urlField(), QStringLiteral("https://blog.example"));
    typeInto(wordpress->usernameField(), QStringLiteral("ana"));
    // An address and a user name alone are no setup: nothing is stored until the password joins
    // them.
    EXPECT_EQ(settings->wordpressInfo(), std::nullopt);
    int saves = 0;
    // Counting starts after two fields are filled, so it covers the password alone: "p" completes
    // the setup and saves once, "w" makes the second save.
    auto counting = screen->store()->objectWillChange.sink([&] { ++saves; });
    typeInto(wordpress->passwordField(), QStringLiteral("pw"));
    // One save per keystroke: the refreshes write nothing back.
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(settings->wordpressInfo(), (UserSettings::WordpressInfo{"https://blog.example", "ana", "pw"}));
    saveScreenshot(window.get(), QStringLiteral("settings-wordpress"));

    // The two setups exclude each other. Switching this one on unticks WordPress and removes its
    // stored setup, though the form keeps the typed texts.
    micropub->toggle()->click();
    settle();
    EXPECT_FALSE(wordpress->toggle()->isChecked());
    EXPECT_FALSE(wordpress->urlField()->isVisibleTo(window.get()));
    EXPECT_EQ(wordpress->urlField()->text(), QStringLiteral("https://blog.example")) << "texts stay in the form";
    EXPECT_EQ(settings->wordpressInfo(), std::nullopt);
    typeInto(micropub->urlField(), QStringLiteral("https://mp.example/micropub"));
    typeInto(micropub->tokenField(), QStringLiteral("tok"));
    EXPECT_EQ(settings->micropubInfo(), (UserSettings::MicropubInfo{"https://mp.example/micropub", "tok"}));
    saveScreenshot(window.get(), QStringLiteral("settings-micropub"));

    // Cancel closes; what was typed stays stored. One tip jar served it all.
    screen->cancelButton()->action()->trigger();
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(settings->micropubInfo(), (UserSettings::MicropubInfo{"https://mp.example/micropub", "tok"}));
    // Still the one request made by open(): the refreshes after typing and toggling asked for no
    // products again.
    EXPECT_EQ(productRequests, 1);
}

TEST_F(SettingsContentViewTest, WhatAScreenReaderTogglesAndEntersIsStoredToo)
{
    open();
    WordpressSection *wordpress = screen->wordpressSection();
    // A screen reader toggles a check box and sets a field's text as a
    // program would, without a click or a keystroke.
    QAccessibleInterface *toggle = QAccessible::queryAccessibleInterface(wordpress->toggle());
    // In Qt this action emits toggled but not clicked, and setting a field's text emits
    // textChanged but not textEdited. A form that listened only to the signals of direct user
    // input would miss both.
    ASSERT_TRUE(toggle && toggle->actionInterface());
    toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_TRUE(wordpress->urlField()->isVisibleTo(window.get()));
    int saves = 0;
    auto counting = screen->store()->objectWillChange.sink([&] { ++saves; });
    for (auto [field, value] :
         {std::pair{wordpress->urlField(), "https://blog.example"}, std::pair{wordpress->usernameField(), "ana"},
          std::pair{wordpress->passwordField(), "pw"}}) {
        QAccessible::queryAccessibleInterface(field)->setText(QAccessible::Value, QString::fromUtf8(value));
        settle();
    }
    // A text set in one go is one change however long it is, unlike typing, where each character
    // counts.
    EXPECT_EQ(saves, 3) << "one save per field; the refreshes write nothing back";
    EXPECT_EQ(settings->wordpressInfo(), (UserSettings::WordpressInfo{"https://blog.example", "ana", "pw"}));

    QAccessible::queryAccessibleInterface(screen->micropubSection()->toggle())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_FALSE(wordpress->toggle()->isChecked());
    EXPECT_EQ(settings->wordpressInfo(), std::nullopt);
}

TEST_F(SettingsContentViewTest, SignOutClosesTheScreenFirstAndAsksNothing)
{
    open();
    screen->accountSection()->logoutButton()->click();
    // Read straight after the click with no event loop in between, so a question to confirm first
    // would leave the list empty. Equality also rules out a second call.
    EXPECT_EQ(logoutCalls, QStringList{"after dismiss"});
}

TEST_F(SettingsContentViewTest, SupportMailGoesToTheDesktopMailProgramWhenThereIsOne)
{
    // Must stand before open() and the click, so that the recording scripts are already first on
    // PATH.
    RecordingDesktop desktop;
    open();
    screen->otherSection()->supportButton()->click();
    // The helper is a process of its own, so its record appears some time after the click.
    ASSERT_TRUE(runUntil([&] { return !desktop.opened().isEmpty(); }));
    EXPECT_EQ(desktop.opened(), QStringList{"mailto:support@pond.example?subject=Tepo%20support"});
    ASSERT_TRUE(runUntil([&] { return screen && screen->presentedViewController() == nullptr; }));
    EXPECT_EQ(presenter->presentedViewController(), screen.data()) << "the settings stay open";

    desktop.setMailProgram(false);
    screen->otherSection()->supportButton()->click();
    ASSERT_TRUE(drainMainQueue());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // The record is only ever appended to, so a size of 1 means the second click added nothing to
    // the first one's entry.
    EXPECT_EQ(desktop.opened().size(), 1);
}

TEST_F(SettingsContentViewTest, TheListsArePushedInsideTheSettings)
{
    open();
    // Each row that opens a list carries its chevron at the row's trailing
    // edge, well apart from its title.
    for (QPushButton *link : {screen->otherSection()->acknowledgementsLink(), screen->otherSection()->muteListLink()}) {
        SCOPED_TRACE(link->text().toStdString());
        const QImage row = link->grab().toImage();
        // The top right corner pixel stands for the background; a pixel of another colour counts
        // as ink. Columns are scanned from left to right, so the last hit is the rightmost one.
        const QColor background = row.pixelColor(row.width() - 1, 0);
        int rightmostInk = -1;
        for (int x = 0; x < row.width(); ++x) {
            for (int y = 0; y < row.height(); ++y) {
                if (row.pixelColor(x, y) != background)
                    rightmostInk = x;
            }
        }
        const int titleEnd = link->fontMetrics().horizontalAdvance(link->text());
        // These two belong together. A title 90 pixels wide needs a row wider than 190; in a row
        // of 400 the ink must then reach x 380, where the title cannot be, so it has to be the
        // chevron.
        EXPECT_GT(row.width(), titleEnd + 100);
        EXPECT_GE(rightmostInk, row.width() - 20);
    }
    screen->otherSection()->acknowledgementsLink()->click();
    EXPECT_TRUE(qobject_cast<AcknowledgementView *>(screen->topViewController()));
    screen->popViewController(false);
    screen->otherSection()->muteListLink()->click();
    auto *mute = qobject_cast<MuteView *>(screen->topViewController());
    ASSERT_TRUE(mute);
    // The same object, not an equal copy: words muted there must reach the settings this screen
    // uses.
    EXPECT_EQ(mute->viewModel()->userSettings(), settings);
    EXPECT_TRUE(mute->addedWord().isEmpty());
}

} // namespace
