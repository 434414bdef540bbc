/*
 * Follows a user list from network answer to painted row. The model tests give UserListViewModel a
 * RecordingClient, which holds a request until the test answers it by index, so the state can be
 * read on both sides of the answer. author() builds the input, and seen() reduces the model's
 * state to a plain enum that can be compared and collected. The row test needs no client: it fills
 * one row, shows it narrow and measures its labels.
 */
#include "Platform/UI/Label.h"
#include "Tepo/Helper/AppResources.h"
#include "Tepo/Navigator/ItemNavigator.h"
#include "Tepo/ViewController/UserListRow.h"
#include "Tepo/ViewController/UserListView.h"
#include "Tepo/ViewController/UserListViewModel.h"
#include "TepoKit/Network/AuthorEndpoints.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingClient.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StandInAccount.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Author author(const QString &name, std::optional<QString> username)
{
    Author author;
    author.name = name;
    author.avatar = QUrl(QStringLiteral("https://pond.example/media/avatars/default.png"));
    author.username = std::move(username);
    return author;
}

enum class Seen { initial, loading, loaded, error };

// Loaded and error are asked before loading; a state that is none of the three counts as initial.
Seen seen(const UserListViewModel::State &state)
{
    if (state.isLoaded())
        return Seen::loaded;
    if (state.isError())
        return Seen::error;
    return state.isLoading() ? Seen::loading : Seen::initial;
}

} // namespace

TEST(UserListViewModel, LoadsOnceAndAnnouncesEachChangeBeforeMakingIt)
{
    const struct {
        const char *name;
        QByteArray body; // empty: the connection fails
        Seen state;
        int authors;
    } cases[] = {
        {"two users in the answer's order",
         R"([{"name":"Ren","username":"ren","avatar":"https://pond.example/r.png"},{"name":"Bea","username":"bea","avatar":"https://pond.example/b.png"}])",
         Seen::loaded, 2},
        {"an empty answer", "[]", Seen::loaded, 0},
        {"an unreadable answer", "<html>", Seen::error, 0},
        {"no answer", QByteArray(), Seen::error, 0},
    };
    for (const auto &c : cases) {
        auto client = std::make_shared<RecordingClient>();
        // Construction alone starts the load: no load call follows, yet the state is loading and
        // request 0 is already with the client.
        UserListViewModel viewModel(AuthorEndpoints::followingResource(author("Mara", QStringLiteral("mara"))), client);
        EXPECT_EQ(seen(viewModel.state()), Seen::loading) << c.name;
        ASSERT_EQ(client->loads.size(), 1) << c.name;
        EXPECT_EQ(client->lastRequest().url.path(), "/users/following/mara") << c.name;

        QList<Seen> announcedWhile;
        // The slot reads the state while the signal is being sent. A signal sent after the change
        // would put loaded or error in the list, and a second signal would add a second entry.
        QObject::connect(&viewModel, &ObservableObject::objectWillChange,
                         [&] { announcedWhile.append(seen(viewModel.state())); });
        // A null body, not merely an empty one, selects the broken connection.
        if (c.body.isNull())
            client->failTransport(0);
        else
            client->answer(0, c.body);
        ASSERT_TRUE(runUntil([&] { return seen(viewModel.state()) != Seen::loading; })) << c.name;
        EXPECT_EQ(seen(viewModel.state()), c.state) << c.name;
        EXPECT_EQ(announcedWhile, QList<Seen>{Seen::loading}) << c.name;
        if (c.state == Seen::loaded) {
            ASSERT_EQ(viewModel.state().value()->size(), c.authors) << c.name;
            // Index 1 is the second user of the body, so the answer's order was kept.
            if (c.authors == 2)
                EXPECT_EQ(viewModel.state().value()->at(1).username, QStringLiteral("bea"));
        }
        EXPECT_EQ(client->loads.size(), 1) << "no second request: " << c.name;
    }
}

TEST(UserListViewModel, AnAnswerAfterTheModelHasGoneIsDropped)
{
    auto client = std::make_shared<RecordingClient>();
    auto viewModel = std::make_unique<UserListViewModel>(
        AuthorEndpoints::followingResource(author("Mara", QStringLiteral("mara"))), client);
    // The request is still open when the model goes, and the test's own pointer keeps the client
    // alive to answer it. Handling events afterwards runs a delivery that was queued; getting past
    // it without a crash is the whole check.
    viewModel.reset();
    client->answer(0, "[]");
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST(UserListRow, ALongNameIsCutWithAnEllipsisInsideTheRow)
{
    UserListRow row;
    row.configure(author(QStringLiteral("Maximiliane Alexandra von Hohenzollern-Sigmaringen"),
                         QStringLiteral("maximiliane_von_hohenzollern")));
    row.resize(260, 56);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    const QList<Label *> labels = row.findChildren<Label *>();
    ASSERT_EQ(labels.size(), 2);
    for (const Label *label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(label->displayedText().endsWith(QStringLiteral("…")));
        // The label's right edge, in the row's coordinates, may not pass the row's own width.
        EXPECT_LE(label->mapTo(&row, QPoint(label->width(), 0)).x(), row.width());
    }
    saveScreenshot(&row, QStringLiteral("following-row-long-name"));
}
