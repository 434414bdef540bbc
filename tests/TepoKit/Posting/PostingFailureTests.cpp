/*
 * Pins how a failed post becomes a NetworkingError: its kind and the reason text it carries. The
 * first test covers cleaning and shortening a reason, the second the choice of kind from server
 * and status and of words from the answer's body. Both walk a table whose row name goes into
 * SCOPED_TRACE, so a failure says which case broke.
 */
#include "TepoKit/Network/PostingFailure.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using PostingFailure::Server;

TEST(PostingFailure, ReasonIsOneLineOfPlainTextUpToTheLimit)
{
    // One visible character made of five code points, eight UTF-16 units. In the last row 198
    // letters and three of these count as 201 characters, so 198 letters, one family and the
    // ellipsis remain: 200 characters, though 207 units.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const struct {
        const char *name;
        QString reason;
        QString shown;
    } cases[] = {
        {"kept as written", QStringLiteral("Content is too long"), QStringLiteral("Content is too long")},
        {"markup stays text", QStringLiteral("<b>No</b> &amp;"), QStringLiteral("<b>No</b> &amp;")},
        {"lines and controls become one blank", QStringLiteral("  one\r\n\ttwo\x07three \u2028 four "),
         QStringLiteral("one two three four")},
        {"exactly the limit", QString(200, u'a'), QString(200, u'a')},
        {"one over the limit", QString(201, u'a'), QString(199, u'a') + QStringLiteral("…")},
        // 198 letters, then emoji made of several code points each: the cut
        // falls between characters, never inside one.
        {"cut between characters", QString(198, u'a') + family + family + family,
         QString(198, u'a') + family + QStringLiteral("…")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PostingFailure::plainReason(c.reason), c.shown);
    }
}

TEST(PostingFailure, RefusalsInTheServersWords)
{
    // The words come from error_description, then error, then the status. An empty description or
    // an error that is no string counts as missing. A status without a known phrase, such as 499,
    // gives its number.
    const struct {
        const char *name;
        Server server;
        int status;
        QByteArray body;
        NetworkingError::Kind kind;
        QString reason;
    } cases[] = {
        {"description first", Server::service, 400, R"({"error":"invalid_request","error_description":"No content"})",
         NetworkingError::Kind::postNotAccepted, QStringLiteral("No content")},
        {"error when no description", Server::service, 400, R"({"error":"invalid_request","error_description":""})",
         NetworkingError::Kind::postNotAccepted, QStringLiteral("invalid_request")},
        {"status when the body says nothing", Server::service, 422, R"({"error":42})",
         NetworkingError::Kind::postNotAccepted, QStringLiteral("422 Unprocessable Content")},
        {"unknown status stands alone", Server::service, 499, "<html>busy</html>",
         NetworkingError::Kind::postNotAccepted, QStringLiteral("499")},
        {"service refusing the sign-in", Server::service, 401, R"({"error":"unauthorized"})",
         NetworkingError::Kind::signInRefused, QString()},
        {"own endpoint refusing its token", Server::ownMicropubEndpoint, 403, R"({"error":"forbidden"})",
         NetworkingError::Kind::postNotAccepted, QStringLiteral("forbidden")},
        {"blog refusing", Server::blog, 401, "", NetworkingError::Kind::postNotAccepted,
         QStringLiteral("401 Unauthorized")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The server decides what a 401 means: from the service it is a refused sign-in with an
        // empty reason, from the blog a post not accepted.
        const NetworkingError error = PostingFailure::refused(c.server, c.status, c.body);
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.reason(), c.reason);
    }
    // No answer means no status or body, so the server alone picks the kind. The person's own
    // endpoint gets the kind that points at its address.
    EXPECT_EQ(PostingFailure::unreachable(Server::ownMicropubEndpoint).kind(), NetworkingError::Kind::micropubURLError);
    EXPECT_EQ(PostingFailure::unreachable(Server::service).kind(), NetworkingError::Kind::serverUnreachable);
    EXPECT_EQ(PostingFailure::unreachable(Server::blog).kind(), NetworkingError::Kind::serverUnreachable);
}
