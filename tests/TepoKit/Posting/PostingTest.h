#pragma once

#include "Platform/Core/AnyError.h"
#include "Platform/Core/UserDefaults.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/NetworkingError.h"
#include "tests/support/SharedStandInTest.h"

#include <QString>

#include <optional>
#include <string>

namespace PostingTest {

inline const QString serviceToken = QStringLiteral("T1");
inline const QString micropubToken = QStringLiteral("MP-own-token");

inline std::optional<NetworkingError::Kind> kindOf(const std::optional<AnyError> &error)
{
    if (!error || !error->is<NetworkingError>())
        return std::nullopt;
    return error->as<NetworkingError>()->kind();
}

// A posting outcome in words, for tables of cases: "posted", "not accepted:
// <reason>", "sign-in refused", "unreachable", or the kind's name.
inline std::string outcomeText(const std::optional<AnyError> &error)
{
    if (!error)
        return "posted";
    const NetworkingError *networking = error->as<NetworkingError>();
    if (!networking)
        return std::string("other error: ") + error->type().name();
    switch (networking->kind()) {
    case NetworkingError::Kind::postNotAccepted:
        return "not accepted: " + networking->reason().toStdString();
    case NetworkingError::Kind::signInRefused:
        return "sign-in refused";
    case NetworkingError::Kind::serverUnreachable:
        return "unreachable";
    case NetworkingError::Kind::micropubURLError:
        return "micropubURLError";
    case NetworkingError::Kind::wordPressURLError:
        return "wordPressURLError";
    case NetworkingError::Kind::cannotParse:
        return "cannotParse";
    case NetworkingError::Kind::invalidInput:
        return "invalidInput";
    case NetworkingError::Kind::generalError:
        return "generalError";
    }
    return "?";
}

// What a post's completion reported, and when.
struct PostOutcome {
    int calls = 0;
    bool returned = false;
    bool beforeReturn = false;
    bool onMainThread = false;
    std::optional<AnyError> error;
};

} // namespace PostingTest

// A suite sharing one stand-in that takes `serviceToken` and answers
// Micropub with `micropubToken`; before each test the settings point at it
// and hold the service token, after each test neither.
template <typename Suite>
class PostingStandInTest : public SharedStandInTest<Suite> {
public:
    static ServiceStandIn::Options serviceOptions()
    {
        ServiceStandIn::Options options;
        options.tokens = {PostingTest::serviceToken};
        options.extraArguments = {QStringLiteral("--micropub-token"), PostingTest::micropubToken};
        return options;
    }

protected:
    using Base = SharedStandInTest<Suite>;

    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        UserDefaults::appGroup().set(QStringLiteral("serviceBaseURL"), Base::service().baseUrl().toString());
        UserSettings::shared()->setToken(PostingTest::serviceToken);
    }
    void TearDown() override
    {
        UserDefaults::appGroup().remove(QStringLiteral("serviceBaseURL"));
        UserSettings::shared()->setToken(QString());
    }
};
