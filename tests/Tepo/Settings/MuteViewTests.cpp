#include "Tepo/Settings/MuteView.h"
#include "Tepo/Settings/MuteViewModel.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/StringTable.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Tepo/Helper/AppResources.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/DiscoveryCategoryStore.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoKit/ViewModel/ListViewModel.h"

#include "tests/support/EventLoop.h"
#include "tests/support/MainQueueDrain.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SharedStandInTest.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// Members are destroyed in reverse order, so the window goes before the observer token, the
// settings and the center that they were built on. Keep that order when adding members.
class MuteViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppResources::registerResources();
        settings = std::make_shared<UserSettings>(defaults, center);
        // The named defaults may still hold words from an earlier test. They are cleared before
        // the observer is added, so that this change is not counted in `announced`.
        settings->setBlacklist({});
        observer = center.addObserver(UserSettings::blackListChanged(), QVariant(),
                                      [this](const Notification &) { ++announced; });
        view = new MuteView(std::make_shared<MuteViewModel>(settings));
        window.setRootViewController(new NavigationController(view));
        window.resize(400, 480);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Reads the words from the list widget, not from the settings, so a comparison with
    // settings->blacklist() shows that the two agree.
    QStringList rows() const
    {
        QStringList words;
        for (int row = 0; row < view->wordList()->count(); ++row)
            words << view->wordList()->item(row)->text();
        return words;
    }
    // Enters a word as a user would, key by key and then Return. The rows are brought up to date
    // from the main queue, hence the drain. The field must end up empty whether or not the word
    // was new.
    void type(const QString &word)
    {
        view->addField()->setFocus();
        QTest::keyClicks(view->addField(), word);
        QTest::keyClick(view->addField(), Qt::Key_Return);
        ASSERT_TRUE(drainMainQueue());
        EXPECT_TRUE(view->addField()->text().isEmpty());
    }

    UserDefaults defaults{QStringLiteral("mute-view-tests")};
    NotificationCenter center;
    std::shared_ptr<UserSettings> settings;
    NotificationCenter::ObserverToken observer;
    int announced = 0;
    Window window;
    MuteView *view = nullptr;
};

TEST_F(MuteViewTest, WordsAreAddedAsTypedAtTheirSortedPlace)
{
    EXPECT_EQ(view->title(), StringTable::mainTable().text(QStringLiteral("BLACKLISTVIEWCONTROLLER_TITLE")));
    type(QStringLiteral("kale"));
    type(QStringLiteral("Kale"));
    type(QStringLiteral(" apple "));
    type(QString());
    // Words are neither trimmed nor folded in case, and the empty word is accepted. The expected
    // order follows the character codes: nothing, then space (32), K (75) and k (107). Four
    // different words make four announcements.
    EXPECT_EQ(rows(), (QStringList{"", " apple ", "Kale", "kale"}));
    EXPECT_EQ(settings->blacklist(), rows());
    EXPECT_EQ(announced, 4);
    saveScreenshot(&window, QStringLiteral("mute-list"));

    // Already there: nothing stored, nothing announced, the field empties.
    type(QStringLiteral("kale"));
    EXPECT_EQ(announced, 4);
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(MuteViewTest, WordsAreRemovedByMenuByKeyAndByTheLowestSwipedRow)
{
    settings->setBlacklist({"a", "b", "c", "d"});
    view->deleteWord(QStringLiteral("c"));
    // After "c" is gone the words are a, b, d. Of the rows 2 and 0 only the lowest counts, so "a"
    // goes and "d" stays; an empty selection removes nothing.
    view->onDelete({2, 0});
    view->onDelete({});
    ASSERT_TRUE(drainMainQueue());
    EXPECT_EQ(rows(), (QStringList{"b", "d"}));

    view->wordList()->setFocus();
    // With b and d left, row 1 is "d". The Delete key acts on the current row and needs the list
    // to have the focus.
    view->wordList()->setCurrentRow(1);
    QTest::keyClick(view->wordList(), Qt::Key_Delete);
    ASSERT_TRUE(drainMainQueue());
    EXPECT_EQ(rows(), QStringList{"b"});
    view->deleteWord(QStringLiteral("b"));
    // Removing an unknown word is allowed and changes nothing.
    view->deleteWord(QStringLiteral("not there"));
    ASSERT_TRUE(drainMainQueue());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(view->wordList()->isHidden());
    EXPECT_FALSE(view->newWordSection()->isHidden()) << "the add section stays";
}

// The mute list against the service: a timeline already on screen drops a
// muted author's posts at once and shows them again on the next load.
class MuteTimelineTest : public SharedStandInTest<MuteTimelineTest> {
protected:
    void SetUp() override
    {
        SharedStandInTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // asked for here before service() is used.
        if (HasFatalFailure())
            return;
        AppResources::registerResources();
        UserDefaults::appGroup().set(QStringLiteral("serviceBaseURL"), service().baseUrl().toString());
        UserSettings::shared()->setToken(QStringLiteral("T1"));
        UserSettings::shared()->setUsername(QStringLiteral("mara"));
        UserSettings::shared()->setBlacklist({});
    }
    // The shared settings and the app group defaults outlive the test; the words, the login and
    // the service address are taken back so that the next test does not inherit them.
    void TearDown() override
    {
        UserSettings::shared()->setBlacklist({});
        UserSettings::shared()->logout();
        UserDefaults::appGroup().remove(QStringLiteral("serviceBaseURL"));
    }

    // Rows that carry no item are skipped, and an item whose author has no username adds an empty
    // string.
    static QStringList authors(ListViewModel &list)
    {
        QStringList names;
        for (int row = 0; row < list.numberOfItems(); ++row) {
            if (const std::shared_ptr<Item> item = list.viewType(row).itemValue())
                names << item->author().username.value_or(QString());
        }
        return names;
    }
};

TEST_F(MuteTimelineTest, AMutedWordHidesItsPostsAtOnceAndRemovingBringsThemBack)
{
    auto categories = std::make_shared<DiscoveryCategoryStore>(URLSessionClient::shared());
    auto list = std::make_shared<ListViewModel>(ListType::timeline(), UserSettings::shared(), categories,
                                                URLSessionClient::shared());
    ListViewModel &timeline = *list;
    int finished = 0;
    // A load may also finish from the cache. Only finishes from the service are counted, so 1, 2
    // and 3 below stand for the first load, the one after muting and the one after removal.
    timeline.didFinishLoading = [&](bool fromCache) {
        if (!fromCache)
            ++finished;
    };
    timeline.load();
    ASSERT_TRUE(runUntil([&] { return finished == 1; }));
    const QStringList before = authors(timeline);
    ASSERT_FALSE(before.isEmpty());
    const QString muted = before.first();
    ASSERT_FALSE(muted.isEmpty());

    MuteView view(std::make_shared<MuteViewModel>(UserSettings::shared()));
    // The view is never put in a window here, so its fields are asked for explicitly before they
    // are used.
    view.loadViewIfNeeded();
    view.addField()->setText(muted);
    view.add();
    // Nobody calls load() again: the change to the mute list alone has to bring about the second
    // load, and later the third.
    ASSERT_TRUE(runUntil([&] { return finished == 2; }));
    EXPECT_FALSE(authors(timeline).contains(muted));
    // Other authors must remain, or an empty timeline would pass the check above.
    EXPECT_FALSE(authors(timeline).isEmpty());

    view.deleteWord(muted);
    ASSERT_TRUE(runUntil([&] { return finished == 3; }));
    EXPECT_TRUE(authors(timeline).contains(muted));
}

} // namespace
