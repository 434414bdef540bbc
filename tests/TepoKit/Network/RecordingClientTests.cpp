#include "TepoKit/Model/Empty.h"

#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingClient.h"

#include <gtest/gtest.h>

// The fake that view-model tests hold in place of the session: it sees the
// resource's request and answers through the same judging and main-queue hop.
TEST(RecordingClient, StandsInForTheSession)
{
    auto recording = std::make_shared<RecordingClient>();
    std::shared_ptr<Client> client = recording;
    std::vector<Result<Empty>> results;
    const Resource<Empty> resource(QUrl(QStringLiteral("https://pond.example/users/follow?username=ines")), HttpMethod::post(),
                                   std::nullopt, [](const QJsonValue &json) { return Empty::decode(json); });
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
    EXPECT_TRUE(results[0].isSuccess());
    EXPECT_EQ(results[1].error()->as<NetworkingError>()->httpStatusCode(), 500);
    EXPECT_EQ(*results[2].error()->as<NetworkingError>(), NetworkingError::cannotParse());
}
