// Screenshots of real timeline rows and banners, for a person to look at:
// written as PNG files to the build folder's "screenshots" directory.
#include "External/Dequeueable/TableViewDequeueable.h"
#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/ManualAnimationDriver.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/PreferredTextSize.h"
#include "TepoKit/Network/NetworkingError.h"
#include "TepoUIKit/View/ItemCellConfigurator.h"
#include "TepoUIKit/View/ItemTableViewCell.h"
#include "TepoUIKit/View/SingleImageCollectionViewCell.h"
#include "TepoUIKit/ViewController/LoadingViewController.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/TimelineRows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// A screen with nothing but a table. LoadingViewController adds the showError() and showLoading()
// calls that bring up the banners.
class TimelineScreen : public ViewController, public LoadingViewController {
public:
    // Null until loadView() has run. The tests reach the table through view() instead, which makes
    // sure that the view has been loaded.
    TableView *table = nullptr;

protected:
    void loadView() override
    {
        // The layout makes the table a child of root, so setView() hands over the whole tree at
        // once.
        auto *root = new QWidget;
        auto *layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        table = new TableView;
        layout->addWidget(table);
        setView(root);
    }
};

// The condition polled while pictures load: true once each visible row has its avatar and each
// visible tile its picture. It is also true for a table without visible rows, so a caller that
// needs rows has to check for them separately. The casts rely on ItemTableViewCell being the only
// row type the tests register.
bool imagesShown(TableView &table)
{
    for (TableViewCell *row : table.visibleCells()) {
        auto *cell = static_cast<ItemTableViewCell *>(row);
        if (cell->avatarImageView()->image().isNull())
            return false;
        CollectionView *strip = cell->imageCollectionView();
        for (const IndexPath &path : strip->indexPathsForVisibleItems()) {
            auto *tile = static_cast<SingleImageCollectionViewCell *>(strip->cellForItem(path));
            if (tile->imageView()->image().isNull())
                return false;
        }
    }
    return true;
}

} // namespace

TEST(TimelineScreenshots, RowsAndBannersAsTheyLook)
{
    // Has to keep running until the pictures are loaded, since the avatar and media addresses
    // below point at it.
    ServiceStandIn service;
    ASSERT_TRUE(service.isRunning());
    const auto media = [&](const QString &path) { return service.url(QStringLiteral("/media/") + path).toString(); };
    // Builds the item from JSON, so the parser takes part in the test. `user` serves three
    // purposes: user name, avatar file name and part of the post's address.
    const auto post = [&](const QString &id, const QString &name, const QString &user, const QString &html,
                          int minutesAgo) {
        const QJsonObject author{{"name", name},
                                 {"avatar", media("avatars/" + user + ".jpg")},
                                 {"_microblog", QJsonObject{{"username", user}}}};
        // Counted back from now, so that the age shown in a row stays about the same whenever the
        // test runs; 130 minutes is always a little over two hours.
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
        return Item::fromDictionary(QJsonObject{{"id", id},
                                                {"content_html", html},
                                                {"url", "https://pond.example/" + user + "/" + id},
                                                {"date_published", when.toString(Qt::ISODate)},
                                                {"author", author}});
    };
    // The first part of each pair becomes the picture's file name, as in "cell-no-media". The rows
    // cover a strip without tiles, with one picture, with two, with a video alone and with both
    // kinds, followed by a long text and a text with several links.
    const std::vector<std::pair<QString, std::shared_ptr<Item>>> rows = {
        {"no-media", post("1", "Mara Lindqvist", "mara",
                          "<p>Fog over the harbour this morning. The pilot boat went out anyway.</p>", 4)},
        {"one-image", post("2", "Ines Duarte", "ines",
                           "<p>First broad beans of the year.</p><img src=\"" + media("photos/broad-beans.jpg") +
                               "\" alt=\"Beans\">",
                           35)},
        {"two-images", post("3", "Teodor Brandt", "teodor",
                            "<p>Two trams, two winters.</p><img src=\"" + media("photos/kyoto-tram.jpg") +
                                "\"><img src=\"" + media("photos/snow-tram.jpg") + "\">",
                            130)},
        {"video", post("4", "Yuki Sato", "yuki",
                       "<p>A little sarabande in the kitchen.</p><video src=\"" + media("video/kitchen-sarabande.mp4") +
                           "\"></video>",
                       300)},
        {"images-and-video", post("7", "Felix Okafor", "felix",
                                  "<p>Pier, gulls and the patch I recorded there.</p><img src=\"" +
                                      media("photos/pier-morning.jpg") + "\"><img src=\"" + media("photos/gulls.jpg") +
                                      "\"><video src=\"" + media("video/modular-patch.mp4") + "\"></video>",
                                  700)},
        {"long-post",
         post("5", "Saoirse Byrne", "saoirse",
              "<p>Spent the whole afternoon at the allotment. The compost finally looks like soil, the seedlings "
              "survived the cold week, and the neighbour's tomatoes are taller than mine again.</p>\n\n<p>Next week: "
              "netting for the beans, a new path of wood chips, and maybe, if the weather holds, a first sowing of "
              "carrots along the fence where the sun stays longest.</p>",
              1500)},
        {"links", post("6", "Dmitri Volkov", "dmitri",
                       "<p>Reading <a href=\"https://pond.example/salt-road\">The Salt Road</a> on the train, with "
                       "notes from <a href=\"https://pond.example/@nadia\">@nadia</a> and a map from <a "
                       "href=\"https://maps.example/harbour\">the harbour office</a>.</p>",
                       4000)},
    };
    // Checked before the table sees any of the items, so a post that could not be parsed is
    // reported by its name.
    for (const auto &[name, item] : rows)
        ASSERT_NE(item, nullptr) << name.toStdString();

    TimelineScreen screen;
    TimelineRows source;
    for (const auto &row : rows)
        source.items.push_back(row.second);
    // view() loads the screen, and only then is there a table to find.
    TableView &table = *static_cast<TimelineScreen &>(screen).view()->findChild<TableView *>();
    registerCellType<ItemTableViewCell>(table);
    table.setDataSource(&source);
    // Tall enough for all seven rows at once. Only visible rows have cells, and each one is needed
    // for its own picture.
    screen.view()->resize(520, 3000);
    screen.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.view()));
    table.reloadData();
    // Makes the rows now instead of on a later turn of the event loop, so that they can be counted
    // on the next line.
    table.layoutIfNeeded();
    // Has to come before the wait, because imagesShown() would also accept a table with too few
    // rows or none.
    ASSERT_EQ(table.visibleCells().size(), int(rows.size()));
    ASSERT_TRUE(runUntil([&] { return imagesShown(table); }, 30000)) << "the avatars and tiles did not load";
    // Lets layout and repaint requests from the last pictures be handled before the rows are
    // saved.
    QCoreApplication::processEvents();

    for (int i = 0; i < int(rows.size()); ++i) {
        TableViewCell *cell = table.cellForRow({0, i});
        ASSERT_NE(cell, nullptr);
        // A failed save is recorded without ending the test, so the remaining rows are still
        // written.
        EXPECT_TRUE(saveScreenshot(cell, QStringLiteral("cell-") + rows[i].first)) << rows[i].first.toStdString();
    }

    // The banners over a screenful of rows.
    screen.view()->resize(520, 760);
    table.layoutIfNeeded();
    // Made only after the wait for the pictures. From here on, banner animations move by advance()
    // alone, and each picture shows the same moment of them on every run.
    ManualAnimationDriver driver;
    screen.showError(NetworkingError::cannotParse(), LoadingPosition::bottom);
    driver.advance(300ms);
    EXPECT_TRUE(saveScreenshot(screen.view(), QStringLiteral("banner-error")));
    // With no dismissal time, the banner cannot go away on its own before the picture is taken.
    screen.showLoading(LoadingPosition::top, LoadingIndicatorDismissalTime::forever());
    driver.advance(300ms);
    EXPECT_TRUE(saveScreenshot(screen.view(), QStringLiteral("banner-loading")));
}

TEST(TimelineScreenshots, ALongNameIsCutWithAnEllipsisAndTheUserNameAndTimeStayAtEveryTextSize)
{
    ServiceStandIn service;
    ASSERT_TRUE(service.isRunning());
    // Far longer than a 480-point row can hold, so the name has to be cut at the normal text size
    // already.
    const QJsonObject author{{"name", "Maximiliane Theodora von Hohenberg-Lindqvist of the Harbour Office"},
                             {"avatar", service.url("/media/avatars/mara.jpg").toString()},
                             {"_microblog", QJsonObject{{"username", "maximiliane"}}}};
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-60 * 35);
    TimelineRows source;
    // Three rows with the same content and different ids, so that the height check at the end
    // covers more than one row.
    for (const char *id : {"1", "2", "3"})
        source.items.push_back(Item::fromDictionary(
            QJsonObject{{"id", id},
                        {"content_html", "<p>Fog over the harbour this morning. The pilot boat went out anyway.</p>"},
                        {"url", QStringLiteral("https://pond.example/maximiliane/%1").arg(id)},
                        {"date_published", when.toString(Qt::ISODate)},
                        {"author", author}}));
    TimelineScreen screen;
    TableView &table = *screen.view()->findChild<TableView *>();
    registerCellType<ItemTableViewCell>(table);
    table.setDataSource(&source);
    screen.view()->resize(480, 640);
    screen.view()->show();
    // The rows are made and their pictures awaited before the text size changes, so the loop below
    // tests rows that are already filled and not new ones.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.view()));
    table.layoutIfNeeded();
    ASSERT_TRUE(runUntil([&] { return imagesShown(table); }, 30000));

    // The text size is shared by the whole process, so the earlier value is kept here and put back
    // at the end for the tests that follow.
    const ContentSizeCategory before = PreferredTextSize::category();
    for (const auto category : {ContentSizeCategory::large, ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        SCOPED_TRACE(PreferredTextSize::name(category).toStdString());
        // The order matters: the new size is set, the event round delivers what it set off, and
        // then the table lays out its rows. Reading geometry any earlier could give the positions
        // of the previous size.
        PreferredTextSize::setCategory(category);
        QCoreApplication::processEvents();
        table.layoutIfNeeded();
        // Fetched again in each round, because the table may have put another cell in this place
        // during layout.
        auto *cell = static_cast<ItemTableViewCell *>(table.cellForRow({0, 0}));
        ASSERT_NE(cell, nullptr);
        // The casts give access to displayedText(), which is the text after cutting, while text()
        // still holds the whole string.
        auto *name = static_cast<Label *>(cell->usernameLabel());
        auto *user = static_cast<Label *>(cell->atUsernameLabel());
        auto *time = static_cast<Label *>(cell->timeLabel());
        EXPECT_TRUE(name->displayedText().endsWith(QStringLiteral("…"))) << name->displayedText().toStdString();
        // At the largest size the time takes a line of its own below.
        const bool largest = category == ContentSizeCategory::accessibilityExtraExtraExtraLarge;
        // Only at the normal size must the user name be complete; at the largest one it may be
        // shortened as well.
        if (!largest) {
            EXPECT_EQ(user->displayedText(), "@maximiliane");
            EXPECT_GE(user->width(), user->sizeHint().width());
        }
        // Equal strings mean that the time was not shortened at either size.
        EXPECT_EQ(time->displayedText(), time->text());
        EXPECT_FALSE(time->text().isEmpty());
        // The label's right edge is converted to the row's coordinates, because geometry() is
        // relative to the direct parent, which need not be the row.
        EXPECT_LE(time->mapTo(cell, QPoint(time->width(), 0)).x(), cell->width());
        // QRect::right() is the last column inside the rectangle, so a smaller value than the next
        // left edge means that the two do not overlap.
        EXPECT_LT(name->geometry().right(), user->geometry().left());
        if (!largest)
            EXPECT_LE(user->geometry().right(), time->geometry().left());
        else
            EXPECT_GE(time->geometry().top(), user->geometry().bottom());
        // Re-measured for the new size: no row is cut.
        for (TableViewCell *row : table.visibleCells())
            EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
        // One file name for each text size, so the second round does not overwrite the first
        // picture.
        EXPECT_TRUE(saveScreenshot(screen.view(), largest ? QStringLiteral("timeline-long-name-largest-text")
                                                          : QStringLiteral("timeline-long-name")));
    }
    PreferredTextSize::setCategory(before);
}
