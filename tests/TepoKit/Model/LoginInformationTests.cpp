/*
 * Checks the two JSON layouts of LoginInformation. fromJSON reads the service's sign-in answer,
 * where the site is called default_site and falls back to the configured host; encode and decode
 * use the program's own form, where it is called defaultSite and has no fallback.
 */
#include "TepoKit/Model/LoginInformation.h"

#include "Platform/Config.h"

#include "tests/support/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that does not parse yields an empty object, so a typo in a row would look like missing
// keys.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

const QString serviceHost = QString::fromUtf8(Config::serviceHostName);

} // namespace

TEST(LoginInformation, ReadsTheSignInAnswer)
{
    struct Case {
        const char *json;
        std::optional<LoginInformation> expected;
    };
    // The token and user name must be strings, but may be empty or hold blanks, and are kept
    // untouched. A site that is absent, null or a number becomes serviceHost, while an empty
    // string counts as given and stays empty. The last row holds both spellings, and only
    // default_site is read.
    const Case cases[] = {
        {R"({"token":"abc","username":"mara","default_site":"mara.pond.example"})",
         LoginInformation{"abc", "mara", "mara.pond.example"}},
        {R"({"token":"abc","username":"mara"})", LoginInformation{"abc", "mara", serviceHost}},
        {R"({"token":"abc","username":"mara","default_site":null})", LoginInformation{"abc", "mara", serviceHost}},
        {R"({"token":"abc","username":"mara","default_site":7})", LoginInformation{"abc", "mara", serviceHost}},
        {R"({"token":"","username":"mara","default_site":""})", LoginInformation{"", "mara", ""}},
        {R"({"token":" a b ","username":"mara"})", LoginInformation{" a b ", "mara", serviceHost}},
        {R"({"username":"mara"})", std::nullopt},
        {R"({"token":12,"username":"mara"})", std::nullopt},
        {R"({"token":null,"username":"mara"})", std::nullopt},
        {R"({"token":"abc"})", std::nullopt},
        {R"({"token":"abc","username":["mara"]})", std::nullopt},
        {R"({"token":"abc","defaultSite":"x","default_site":"y","username":"m","extra":1})",
         LoginInformation{"abc", "m", "y"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(LoginInformation::fromJSON(object(c.json)), c.expected);
    }
}

TEST(LoginInformation, JSONFormRoundTripsAndNeedsAllThreeTexts)
{
    const LoginInformation info{"t", "mara", "mara.pond.example"};
    EXPECT_EQ(info.encode().toObject(), object(R"({"token":"t","username":"mara","defaultSite":"mara.pond.example"})"));
    EXPECT_EQ(LoginInformation::decode(info.encode()), info);
    // No fallback to serviceHost here: without a site, or with it under the service's key, the
    // stored form is refused, as is a value that is not an object.
    EXPECT_FALSE(LoginInformation::decode(object(R"({"token":"t","username":"mara"})")).has_value());
    EXPECT_FALSE(LoginInformation::decode(object(R"({"token":"t","username":"mara","default_site":"x"})")).has_value());
    EXPECT_FALSE(LoginInformation::decode(QJsonValue(QStringLiteral("t"))).has_value());
}
