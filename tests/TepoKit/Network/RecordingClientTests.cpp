#include "TepoKit/Model/Empty.h"

#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingClient.h"

#include <gtest/gtest.h>

#include <QThread>

// The fake that view-model tests hold in place of the session: it sees the
// resource's request and answers through the same judging and main-queue hop.
TEST(RecordingClient, StandsInForTheSession)
{
    auto recording = std::make_shared<RecordingClient>();
    std::shared_ptr<Client> client = recording;
    std::vector<Result<Empty>> results;
    const Resource<Empty> resource(QUrl(QStringLiteral("https://pond.example/users/follow?username=ines")),
                                   HttpMethod::post(), std::nullopt,
                                   [](const QJsonValue &json) { return Empty::decode(json); });
    for (int i = 0; i < 3; ++i)
        client->load(resource, [&](Result<Empty> result) { results.push_back(result); });
    ASSERT_EQ(recording->loads.size(), 3);
    EXPECT_EQ(recording->lastRequest().url, resource.urlRequest.url);
    EXPECT_EQ(recording->lastRequest().httpMethod, QStringLiteral("POST"));

    recording->answer(0, "{}");
    recording->answer(1, "{}", 500);
    recording->failTransport(2);
    recording->answer(0, "{}"); // a second answer to one load is dropped
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(runUntil([&] { return results.size() == 3; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].has_value());
    EXPECT_EQ(results[1].error().as<NetworkingError>()->httpStatusCode(), 500);
    EXPECT_EQ(*results[2].error().as<NetworkingError>(), NetworkingError::cannotParse());
}

TEST(RecordingClient, CompletionIsReleasedOnTheMainThread)
{
    // Whatever the completion holds goes when it has run, on the main thread,
    // even when the load itself is dropped elsewhere.
    struct Holder {
        explicit Holder(std::atomic_bool *flag) : releasedOnMain(flag) {}
        ~Holder() { *releasedOnMain = DispatchQueue::isMainThread(); }
        std::atomic_bool *releasedOnMain;
    };
    std::atomic_bool releasedOnMain = false, called = false;
    auto recording = std::make_shared<RecordingClient>();
    const Resource<Empty> resource(QUrl(QStringLiteral("https://pond.example/posts/all")), HttpMethod::get(),
                                   std::nullopt, [](const QJsonValue &json) { return Empty::decode(json); });
    {
        auto holder = std::make_shared<Holder>(&releasedOnMain);
        recording->load(resource, [holder, &called](Result<Empty>) { called = true; });
    }
    std::atomic_bool answered = false;
    DispatchQueue::global().async([&] {
        {
            QList<ResourceLoad> loads = std::move(recording->loads);
            loads.first().finish(QByteArray("{}"), std::nullopt);
            QThread::msleep(50); // the main thread runs the completion meanwhile
        }
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return called && answered; }));
    EXPECT_TRUE(releasedOnMain);
}
