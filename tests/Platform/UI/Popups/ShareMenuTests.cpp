/*
 * Presents a share menu for a text, a link or both, and checks its entries and what choosing one
 * does. Copy entries are read back from the real clipboard, while opening a link and writing a
 * mail go to a recording opener, so no browser or mail program starts. The fixture shows one
 * screen, and each present() call puts a new menu on it that must be closed before the next.
 */
#include "Platform/UI/ShareMenu.h"
#include "Platform/UI/ViewController.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingURLOpener.h"
#include "tests/support/Screenshots.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct ShareFixture : ::testing::Test {
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(screen.view());
        button = new QPushButton(QStringLiteral("Share"));
        layout->addWidget(button);
        screen.view()->resize(400, 300);
        screen.view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.view()));
        // The clipboard outlives a single test, so text left by an earlier one could otherwise
        // satisfy a check.
        QGuiApplication::clipboard()->clear();
    }

    ShareMenu *present(QList<ShareMenu::Item> items)
    {
        auto *menu = new ShareMenu(std::move(items), opener);
        menu->setSourceView(button);
        menu->present(&screen);
        EXPECT_TRUE(menu->isPresented());
        return menu;
    }

    ViewController screen;
    QPushButton *button = nullptr;
    // Shared by all menus of a test, so its record grows from one menu to the next.
    std::shared_ptr<RecordingURLOpener> opener = std::make_shared<RecordingURLOpener>();
};

// The quotes, "&" and "#" would change the meaning of a mail link if they went in unescaped.
const QString postText = QStringLiteral("Ines: \"Beans & rice #dinner\"");
const QUrl postURL(QStringLiteral("https://pond.example/ines/5218666"));

} // namespace

TEST_F(ShareFixture, OffersOnlyTheEntriesItsItemsAllow)
{
    // The file link can be copied and mailed but gets no browser entry. With no items the menu is
    // still presented, just without entries.
    const struct {
        QList<ShareMenu::Item> items;
        QStringList entries;
    } cases[] = {
        {{postText, postURL}, {"Copy Text", "Copy Link", "Open in Browser", "Send by E-Mail"}},
        {{postURL}, {"Copy Link", "Open in Browser", "Send by E-Mail"}},
        {{postText}, {"Copy Text", "Send by E-Mail"}},
        {{postText, QUrl(QStringLiteral("file:///etc/passwd"))}, {"Copy Text", "Copy Link", "Send by E-Mail"}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        ShareMenu *menu = present(c.items);
        ASSERT_TRUE(menu->menu());
        EXPECT_EQ(PopupMenus::entryTitles(menu->menu()), c.entries);
        // Only the first case has four entries, so one picture is saved.
        if (c.entries.size() == 4)
            saveScreenshot(menu->menu(), QStringLiteral("share-menu"));
        ASSERT_TRUE(PopupMenus::escape(menu));
    }
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST_F(ShareFixture, CopiesTheTextAndTheLinkExactly)
{
    ASSERT_TRUE(PopupMenus::choose(present({postText, postURL}), QStringLiteral("Copy Text")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), postText);

    ASSERT_TRUE(PopupMenus::choose(present({postText, postURL}), QStringLiteral("Copy Link")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), postURL.toString());
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData());
    // The link is on the clipboard as a URL too, not just as text.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{postURL});
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST_F(ShareFixture, OpensTheLinkAndWritesTheMailThroughTheOpener)
{
    ASSERT_TRUE(PopupMenus::choose(present({postText, postURL}), QStringLiteral("Open in Browser")));
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.first(), postURL);

    ASSERT_TRUE(PopupMenus::choose(present({postText, postURL}), QStringLiteral("Send by E-Mail")));
    // Two in total: the browser link from the first menu and now the mail.
    ASSERT_EQ(opener->opened.size(), 2);
    const QUrl mail = opener->opened.last();
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_TRUE(mail.path().isEmpty());
    // "&" and "#" of the text stay in the body instead of ending it.
    const QUrlQuery query(mail.query(QUrl::FullyEncoded));
    // The query is split while still encoded and decoded afterwards. An unescaped "&" before "
    // rice" would have made a second item.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), postText + "\n" + postURL.toString());
}
