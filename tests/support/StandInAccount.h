#pragma once

// For TepoKit test programs (TestSupport itself does not link TepoKit).
#include "TepoKit/Model/UserSettings.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/SharedStandInTest.h"

#include <QString>

// Points the shared settings at a running stand-in and signs in (or out) as
// one of its accounts, so endpoint builders and view models talk to it.
namespace StandInAccount {

inline void useService(const ServiceStandIn &service)
{
    UserDefaults &defaults = UserSettings::shared()->userDefaults();
    defaults.set(QStringLiteral("serviceBaseURL"), service.baseUrl().toString());
    defaults.set(QStringLiteral("discoverCategoriesURL"),
                 service.url(QStringLiteral("/discoverCategories/discoverCategories.json")).toString());
}

inline void signIn(const QString &token = QStringLiteral("T1"), const QString &username = QStringLiteral("mara"))
{
    UserSettings::shared()->setUsername(username);
    UserSettings::shared()->setToken(token);
}

inline void signOut()
{
    UserSettings::shared()->logout();
}

} // namespace StandInAccount

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// A test suite sharing one stand-in, pointed at and reset before each test;
// nobody is signed in at the start of a test.
class StandInTest : public SharedStandInTest<StandInTest> {
protected:
    void SetUp() override
    {
        SharedStandInTest::SetUp();
        if (HasFatalFailure())
            return;
        StandInAccount::useService(service());
        StandInAccount::signOut();
    }
    void TearDown() override { StandInAccount::signOut(); }

    // The requests the stand-in received, oldest first.
    static QJsonArray requests(const QString &pathPrefix = {}) { return service().requests(pathPrefix); }
    static QJsonObject lastRequest()
    {
        const QJsonArray all = requests();
        return all.isEmpty() ? QJsonObject() : all.last().toObject();
    }
    // The value of a request's header, none when it was not sent.
    static std::optional<QString> header(const QJsonObject &request, const QString &name)
    {
        const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value().toString();
        }
        return std::nullopt;
    }
};
