/*
 * Checks which links may be handed to the desktop, and that canOpen() and open() agree on each of
 * them, using an opener that records links instead of launching anything.
 */
#include "tests/support/RecordingURLOpener.h"

#include <QUrl>

#include <gtest/gtest.h>

// Makes gtest print a readable address when a comparison fails.
static void PrintTo(const QUrl &url, std::ostream *os)
{
    *os << url.toString().toStdString();
}

TEST(URLOpener, HandsOnlyWebAndMailLinksToTheDesktop)
{
    const struct {
        const char *url;
        bool handedOn;
    } cases[] = {
        {"https://pond.example/mara", true},
        {"http://127.0.0.1:8080/page?q=1", true},
        {"HTTPS://Pond.Example/x", true},
        {"mailto:someone@example.net?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"smb://server/share", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"tepo://TOKEN", false},
        {"ftp://example.net/file", false},
        {"https:///no-host", false},
        {"relative/path", false},
        {"", false},
    };
    for (const auto &c : cases) {
        // A new opener for each case, so its record holds that case's link or nothing.
        RecordingURLOpener opener;
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(URLOpener::canOpen(url), c.handedOn) << c.url;
        EXPECT_EQ(opener.open(url), c.handedOn) << c.url;
        EXPECT_EQ(opener.opened, c.handedOn ? QList<QUrl>{url} : QList<QUrl>{}) << c.url;
    }
}

TEST(URLOpener, ReportsTheDesktopsRefusal)
{
    RecordingURLOpener opener;
    opener.answer = false;
    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("https://pond.example/"))));
    // The link was handed on and recorded; only the answer was negative.
    EXPECT_EQ(opener.opened.size(), 1);
}
