/*
 * Checks how a configured timeline row hands taps and spoken actions on to an item navigator.
 * Posts are built from JSON, given to show(), and then clicked or acted on; the recording
 * navigator, shared by the fixture and the configurator, turns each call into one line of `calls`.
 * Comparing that list as a whole proves the order of the calls and that nothing extra arrived.
 * show() has to run before any click, because the clicks aim at drawn pixels or at tile frames
 * that exist only after layout.
 */
#include "TepoUIKit/View/ItemCellConfigurator.h"

#include "Platform/UI/Accessibility.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Item.h"
#include "TepoUIKit/View/ItemTableViewCell.h"
#include "TepoUIKit/View/SingleImageCollectionViewCell.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTest>

namespace {

// Records what reaches the host, one line per call.
class RecordingNavigator : public ItemNavigatorProtocol {
public:
    QStringList calls;
    QList<Media> media;
    Links links;
    QString text;
    QWidget *sourceView = nullptr;

    void open(const QUrl &url) override { calls << QStringLiteral("open url ") + url.toString(); }
    void open(const Author &author) override { calls << QStringLiteral("open author ") + author.name; }
    void open(const QString &username) override { calls << QStringLiteral("open username ") + username; }
    void openFollowing(const Author &author) override { calls << QStringLiteral("following ") + author.name; }
    void openConversation(const std::shared_ptr<Item> &item) override
    {
        calls << QStringLiteral("conversation ") + item->id();
    }
    void openMedia(const QList<Media> &m, int index) override
    {
        media = m;
        calls << QStringLiteral("media %1 of %2").arg(index).arg(m.size());
    }
    void reply(const std::shared_ptr<Item> &item) override { calls << QStringLiteral("reply ") + item->id(); }
    void share(const std::shared_ptr<Item> &item, QWidget *) override
    {
        calls << QStringLiteral("share ") + item->id();
    }
    // The recorded line holds only the number of links, so the arguments are kept as well. The
    // view is a bare pointer meant for comparing, not for use after the row is gone.
    void showLinks(const Links &l, const QString &t, QWidget *view) override
    {
        links = l;
        text = t;
        sourceView = view;
        calls << QStringLiteral("links %1").arg(l.size());
    }
    void showMoreActions(const std::shared_ptr<Item> &item, QWidget *) override
    {
        calls << QStringLiteral("more ") + item->id();
    }
    void showDiscoverCategories(const QList<DiscoveryCategory> &, QWidget *) override
    {
        calls << QStringLiteral("categories");
    }
    void showLogin() override { calls << QStringLiteral("login"); }
    // The user name is optional; without one the line ends after "mute ".
    void mute(const Author &author) override { calls << QStringLiteral("mute ") + author.username.value_or(""); }
};

// Goes through Item::fromDictionary, so the tests work on a parsed post rather than on one put
// together by hand. An empty `username` leaves out the whole `_microblog` object instead of
// sending an empty name.
std::shared_ptr<Item> post(const QString &id, const QString &html, const QString &username = QStringLiteral("mara"))
{
    QJsonObject author{{"name", "Mara Lindqvist"}, {"avatar", "https://pond.example/media/avatars/mara.jpg"}};
    if (!username.isEmpty())
        author.insert("_microblog", QJsonObject{{"username", username}});
    const QJsonObject json{{"id", id},
                           {"content_html", html},
                           {"url", "https://pond.example/mara/" + id},
                           {"date_published", "2025-06-14T17:52:00+00:00"},
                           {"author", author}};
    auto item = Item::fromDictionary(json);
    EXPECT_NE(item, nullptr);
    return item;
}

const QString threeLinksTwoImagesAndAVideo = QStringLiteral(
    "<p>Reading <a href=\"https://pond.example/salt\">the salt road</a> with <a href=\"https://ink.example/\">ink</a> "
    "and some <a href=\"https://gulls.example/\">gulls</a> today</p>"
    "<img src=\"https://pond.example/media/photos/a.jpg\" alt=\"Pier\"><img "
    "src=\"https://pond.example/media/photos/b.jpg\">"
    "<video src=\"https://pond.example/media/video/c.mp4\"></video>");

// The centre of the drawn pixels of a colour inside `widget`, if any.
std::optional<QPoint> drawnAt(QWidget *widget, QColor colour)
{
    // The scan runs row by row from the top and stops at the first pixel whose red, green and blue
    // each differ by less than 30 from the colour, which lets slightly blended glyph edges count.
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A hit is in image pixels, so it is divided by the device pixel ratio to give widget
            // points, then moved 1 right and 3 down, away from the glyph's top edge. At a ratio of
            // 2, a hit at (40, 12) becomes (21, 9).
            if (std::abs(c.red() - colour.red()) < 30 && std::abs(c.green() - colour.green()) < 30 &&
                std::abs(c.blue() - colour.blue()) < 30)
                return QPoint(int(x / ratio) + 1, int(y / ratio) + 3);
        }
    }
    return std::nullopt;
}

class ItemCellConfiguratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navigator = std::make_shared<RecordingNavigator>();
        configurator = std::make_unique<ItemCellConfigurator>(navigator);
        cell = ItemTableViewCell::fromNib();
        cell->resize(520, 300);
        cell->show();
        // Grabs and clicks need an exposed window. A fatal failure here makes the test framework
        // skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cell));
    }
    void TearDown() override { delete cell; }
    // The height is asked for only after configuring, since it depends on the post. The strip is
    // then laid out by hand so that its tile frames are there when a test asks for them.
    void show(const std::shared_ptr<Item> &item)
    {
        configurator->configure(cell, item);
        cell->resize(520, cell->heightForWidth(520));
        QCoreApplication::processEvents();
        cell->imageCollectionView()->layoutIfNeeded();
    }
    QStringList actionNames() const
    {
        QStringList names;
        for (const AccessibilityCustomAction &action : Accessibility::customActions(cell))
            names << action.name;
        return names;
    }
    // Does nothing when the row offers no action of that name, which the reuse test relies on.
    void runAction(const QString &name) const
    {
        for (const AccessibilityCustomAction &action : Accessibility::customActions(cell)) {
            if (action.name == name)
                action.handler();
        }
    }
    void tapText(QColor colour)
    {
        const std::optional<QPoint> at = drawnAt(cell->attributedLabel(), colour);
        ASSERT_TRUE(at.has_value());
        QTest::mouseClick(cell->attributedLabel(), Qt::LeftButton, {}, *at);
    }

    std::shared_ptr<RecordingNavigator> navigator;
    std::unique_ptr<ItemCellConfigurator> configurator;
    ItemTableViewCell *cell = nullptr;
};

} // namespace

TEST_F(ItemCellConfiguratorTest, FillsTheRowFromThePost)
{
    const auto item = post("101", threeLinksTwoImagesAndAVideo);
    show(item);
    EXPECT_EQ(cell->usernameLabel()->text(), QStringLiteral("Mara Lindqvist"));
    EXPECT_EQ(cell->atUsernameLabel()->text(), QStringLiteral("@mara"));
    EXPECT_EQ(cell->timeLabel()->text(), item->relativeDateString());
    EXPECT_EQ(cell->attributedLabel()->attributedText()->string(), item->content().string());
    // Two images and one video. The strip counts all three, while the spoken "Images (2)" below
    // leaves the video out.
    EXPECT_EQ(cell->media().size(), 3);
    EXPECT_EQ(cell->collectionViewHeightConstraint().constant(), 140);
    EXPECT_FALSE(cell->faveView()->isVisibleTo(cell));
    EXPECT_EQ(Accessibility::label(cell), item->accessibilityContent());
    // Comparing whole lists fixes the order too: author, images, links, mute.
    EXPECT_EQ(actionNames(), (QStringList{"Mara Lindqvist, @mara", "Images (2)", "Links (3)", "Mute @mara"}));
}

TEST_F(ItemCellConfiguratorTest, EachTapReachesItsNavigatorOperation)
{
    const auto item = post("102", threeLinksTwoImagesAndAVideo);
    show(item);

    tapText(Color::main()); // the first link drawn
    tapText(Color::textColor());
    QTest::mouseClick(cell->avatarImageView(), Qt::LeftButton, {}, QPoint(20, 20));
    // The second tile has index 1, so the call expected below is "media 1 of 3": the tapped index
    // together with the whole list.
    const QRectF second = cell->imageCollectionView()->frameForItem(IndexPath::forItem(1, 0));
    QTest::mouseClick(cell->imageCollectionView()->viewport(), Qt::LeftButton, {}, second.center().toPoint());
    EXPECT_EQ(navigator->calls, (QStringList{"open url https://pond.example/salt", "conversation 102",
                                             "open author Mara Lindqvist", "media 1 of 3"}));

    // The author as it is at the moment of the tap.
    Author renamed = item->author();
    // The row was configured before this change, so a handler holding on to the author of that
    // time would still report the old name.
    renamed.name = QStringLiteral("Mara L.");
    item->setAuthor(renamed);
    runAction(QStringLiteral("Mara Lindqvist, @mara"));
    EXPECT_EQ(navigator->calls.last(), QStringLiteral("open author Mara L."));

    // Videos are not counted, but the whole list opens at the first one.
    runAction(QStringLiteral("Images (2)"));
    EXPECT_EQ(navigator->calls.last(), QStringLiteral("media 0 of 3"));
    // The clip comes last in the post, so it did reach the navigator along with the images.
    EXPECT_TRUE(navigator->media.last().isVideo);

    runAction(QStringLiteral("Links (3)"));
    EXPECT_EQ(navigator->calls.last(), QStringLiteral("links 3"));
    EXPECT_EQ(navigator->links.first(),
              std::make_pair(QStringLiteral("the salt road"), QUrl("https://pond.example/salt")));
    EXPECT_EQ(navigator->text, item->content().string());
    EXPECT_EQ(navigator->sourceView, cell);

    runAction(QStringLiteral("Mute @mara"));
    EXPECT_EQ(navigator->calls.last(), QStringLiteral("mute mara"));
}

TEST_F(ItemCellConfiguratorTest, SpokenActionsFollowWhatThePostHolds)
{
    const struct {
        QString html;
        QString username;
        QStringList actions;
        QString atText;
    } cases[] = {
        // An author without a user name cannot be muted.
        {"<p>Just words</p>", "", {"Mara Lindqvist, @"}, "@"},
        {"<p>Only a clip</p><video src=\"https://pond.example/v.mp4\"></video>",
         "mara",
         {"Mara Lindqvist, @mara", "Mute @mara"},
         "@mara"},
        {"<p>See <a href=\"https://pond.example/x\">this</a></p>",
         "mara",
         {"Mara Lindqvist, @mara", "Links (1)", "Mute @mara"},
         "@mara"},
    };
    // One row takes all the cases in turn without being prepared for reuse, so configuring alone
    // has to replace the texts and actions of the case before.
    for (const auto &c : cases) {
        show(post("103", c.html, c.username));
        EXPECT_EQ(actionNames(), c.actions) << c.html.toStdString();
        EXPECT_EQ(cell->atUsernameLabel()->text(), c.atText);
    }
}

TEST_F(ItemCellConfiguratorTest, AReusedRowAnswersForItsNewPostOnly)
{
    show(post("104", threeLinksTwoImagesAndAVideo));
    cell->prepareForReuse();
    show(post("105", "<p>Plain second post</p>"));
    tapText(Color::textColor());
    QTest::mouseClick(cell->avatarImageView(), Qt::LeftButton, {}, QPoint(20, 20));
    runAction(QStringLiteral("Images (2)")); // gone with the first post
    // Called directly, since a post without links offers no such action. It still reaches the
    // navigator, with an empty list, hence "links 0".
    cell->accessibilitySelectLink();
    EXPECT_EQ(navigator->calls, (QStringList{"conversation 105", "open author Mara Lindqvist", "links 0"}));
    EXPECT_EQ(cell->media().size(), 0);
}

TEST_F(ItemCellConfiguratorTest, RowsOfAConfiguratorThatIsGoneDoNothing)
{
    show(post("106", threeLinksTwoImagesAndAVideo));
    // The fixture keeps the navigator alive, so an empty list at the end means the row's handlers
    // no longer lead to it, not that the recorder went away.
    configurator.reset();
    tapText(Color::main());
    tapText(Color::textColor());
    QTest::mouseClick(cell->avatarImageView(), Qt::LeftButton, {}, QPoint(20, 20));
    for (const QString &name : actionNames())
        runAction(name);
    EXPECT_TRUE(navigator->calls.isEmpty());
}
