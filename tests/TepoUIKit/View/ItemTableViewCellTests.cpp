/*
 * Exercises a timeline row on its own, without a configurator: its media strip, its callbacks, its
 * reuse and the fitting of its name line. Tests fill the row through setMedia() or its labels,
 * call layOut() to give it the height it asks for, and then read geometry, tiles or accessible
 * names. The tiles seen by tiles() are the visible ones, so layOut() has to come first. The last
 * test loads real pictures from a local service; the others use addresses whose pictures they
 * never wait for.
 */
#include "TepoUIKit/View/ItemTableViewCell.h"

#include "Platform/UI/Accessibility.h"
#include "TepoKit/Model/Color.h"
#include "TepoUIKit/View/SingleImageCollectionViewCell.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

Media image(int n)
{
    return Media{QUrl(QStringLiteral("https://pond.example/media/photos/%1.jpg").arg(n)), false};
}

// Points at the local service, so the picture can be loaded; image() and video() give addresses
// that only have to tell the media apart.
Media photo(const ServiceStandIn &service, const char *name)
{
    return Media{service.url(QStringLiteral("/media/photos/%1.jpg").arg(QLatin1String(name))), false};
}

Media video(int n)
{
    return Media{QUrl(QStringLiteral("https://pond.example/media/video/%1.mp4").arg(n)), true};
}

class ItemTableViewCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cell = ItemTableViewCell::fromNib();
        cell->resize(500, 400);
        cell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cell));
    }
    void TearDown() override { delete cell; }

    // Gives the row the height its content asks for at a width of 500, lets pending layout events
    // run, and then lays out the strip, which makes the tiles that tiles() returns.
    void layOut()
    {
        cell->resize(500, cell->heightForWidth(500));
        QCoreApplication::processEvents();
        cell->imageCollectionView()->layoutIfNeeded();
    }
    // The tests index the result by position in the media list, so they rely on the strip giving
    // its visible paths in that order. The cast would give null for a cell of another type.
    QList<SingleImageCollectionViewCell *> tiles() const
    {
        QList<SingleImageCollectionViewCell *> shown;
        CollectionView *strip = cell->imageCollectionView();
        for (const IndexPath &path : strip->indexPathsForVisibleItems())
            shown.append(qobject_cast<SingleImageCollectionViewCell *>(strip->cellForItem(path)));
        return shown;
    }

    ItemTableViewCell *cell = nullptr;
};

} // namespace

TEST_F(ItemTableViewCellTest, StripHeightAndTileSizeFollowTheNumberOfMedia)
{
    const struct {
        QList<Media> media;
        int height;
        std::optional<QSize> tile; // none: the tile is as large as the strip
    } cases[] = {
        {{}, 0, QSize()},
        {{image(1)}, 240, std::nullopt},
        {{image(1), image(2)}, 140, QSize(140, 140)},
        {{image(1), video(2), image(3)}, 140, QSize(140, 140)},
    };
    // No media gives height 0 and no tiles, so the size in that case is never compared. One medium
    // gets a strip of 240 that its tile fills; two and three share a strip of 140 with square
    // tiles, and a video counts like an image.
    for (const auto &c : cases) {
        cell->setMedia(c.media);
        layOut();
        // The constraint is what the row asks for and the height below is what layout made of it;
        // both have to agree.
        EXPECT_EQ(cell->collectionViewHeightConstraint().constant(), c.height) << c.media.size();
        EXPECT_EQ(cell->imageCollectionView()->height(), c.height) << c.media.size();
        const QList<SingleImageCollectionViewCell *> shown = tiles();
        ASSERT_EQ(shown.size(), c.media.size());
        for (SingleImageCollectionViewCell *tile : shown)
            EXPECT_EQ(tile->size(), c.tile.value_or(cell->imageCollectionView()->viewport()->size())) << c.media.size();
    }
}

TEST_F(ItemTableViewCellTest, PlayIconShowsOnVideoTilesOnly)
{
    cell->setMedia({image(1), video(2), image(3)});
    layOut();
    const QList<SingleImageCollectionViewCell *> shown = tiles();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_FALSE(shown[0]->videoPlayImage()->isVisibleTo(shown[0]));
    EXPECT_TRUE(shown[1]->videoPlayImage()->isVisibleTo(shown[1]));
    EXPECT_FALSE(shown[2]->videoPlayImage()->isVisibleTo(shown[2]));

    // A video alone gets the large tile, a different layout from the three tiles above, and has to
    // carry the icon there as well.
    cell->setMedia({video(4)});
    layOut();
    ASSERT_EQ(tiles().size(), 1);
    EXPECT_TRUE(tiles()[0]->videoPlayImage()->isVisibleTo(tiles()[0]));
}

// A screen reader meets the strip, and Tab stops at it, only on a post with
// media; each tile says its alt text, or what it is and where it stands.
TEST_F(ItemTableViewCellTest, StripIsAStopOnlyWithMediaAndNamesItsTiles)
{
    // The & binds tighter than &&, so this asks for a visible strip whose focus policy has the Tab
    // bit.
    const auto reachable = [this] {
        CollectionView *strip = cell->imageCollectionView();
        return strip->isVisibleTo(cell) && strip->focusPolicy() & Qt::TabFocus;
    };
    EXPECT_FALSE(reachable());
    Media described = image(3);
    described.altText = QStringLiteral("Gulls over the pier");
    cell->setMedia({image(1), video(2), described});
    layOut();
    EXPECT_TRUE(reachable());
    EXPECT_FALSE(Accessibility::label(cell->imageCollectionView()).isEmpty());
    QStringList names;
    // Asks through the accessibility interface, as a screen reader would, so the name is checked
    // where it is really read.
    for (SingleImageCollectionViewCell *tile : tiles())
        names << QAccessible::queryAccessibleInterface(tile)->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Image 1 of 3"), QStringLiteral("Video 2 of 3"),
                                  QStringLiteral("Gulls over the pier")}));

    cell->prepareForReuse();
    EXPECT_FALSE(reachable());
    cell->setMedia({video(4)});
    layOut();
    EXPECT_TRUE(reachable());
    ASSERT_EQ(tiles().size(), 1);
    // The numbering starts afresh after reuse: the earlier post had three media, this one has one.
    EXPECT_EQ(tiles()[0]->accessibleName(), QStringLiteral("Video 1 of 1"));
}

TEST_F(ItemTableViewCellTest, TapsComeOutAsCallbacks)
{
    std::vector<std::pair<int, int>> mediaTaps; // (count, index)
    int avatarTaps = 0;
    // Both callbacks refer to local variables, while the row lives until TearDown; they are
    // cleared before this test returns.
    cell->didTapMedia = [&](const QList<Media> &media, int index) { mediaTaps.emplace_back(int(media.size()), index); };
    cell->didTapAvatar = [&] { ++avatarTaps; };
    cell->setMedia({image(1), image(2), video(3)});
    layOut();

    const QRectF second = cell->imageCollectionView()->frameForItem(IndexPath::forItem(1, 0));
    QTest::mouseClick(cell->imageCollectionView()->viewport(), Qt::LeftButton, {}, second.center().toPoint());
    EXPECT_EQ(mediaTaps, (std::vector<std::pair<int, int>>{{3, 1}}));

    QTest::mouseClick(cell->avatarImageView(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(avatarTaps, 1);

    // A spoken action has no tapped tile, so the media open at index 0, and the avatar action
    // raises the same counter as a click.
    cell->accessibilityDidTapImages();
    cell->accessibilityDidTapAvatar();
    EXPECT_EQ(mediaTaps.back(), std::make_pair(3, 0));
    EXPECT_EQ(avatarTaps, 2);

    // Without callbacks the spoken actions do nothing.
    cell->didTapMedia = nullptr;
    cell->didTapAvatar = nullptr;
    cell->accessibilityDidTapImages();
    cell->accessibilityDidTapAvatar();
    // No link callback was set in this test, so this one runs without a callback too.
    cell->accessibilitySelectLink();
}

TEST_F(ItemTableViewCellTest, ReuseLeavesNoAvatarTilesOrStripHeight)
{
    cell->avatarImageView()->setImage(QImage(40, 40, QImage::Format_RGB32));
    cell->setMedia({image(1), image(2)});
    layOut();
    ASSERT_EQ(tiles().size(), 2);
    // Marks one tile with a picture, so that a recycled tile has something it must lose.
    tiles()[0]->imageView()->setImage(QImage(10, 10, QImage::Format_RGB32));

    cell->prepareForReuse();
    layOut();
    EXPECT_TRUE(cell->avatarImageView()->image().isNull());
    EXPECT_TRUE(cell->media().isEmpty());
    EXPECT_EQ(cell->imageCollectionView()->height(), 0);
    EXPECT_TRUE(tiles().isEmpty());
    EXPECT_EQ(cell->usernameLabel()->palette().color(QPalette::Window), Color::backgroundColor());

    // A reused tile comes back without its picture.
    cell->setMedia({image(3), image(4)});
    layOut();
    for (SingleImageCollectionViewCell *tile : tiles()) {
        EXPECT_TRUE(tile->imageView()->image().isNull());
        EXPECT_EQ(tile->imageView()->backgroundColor(), Color::accentLight());
    }
}

// A table fills a reused row while it is hidden in the pool and shows it
// again at the same size: the name line must fit the new texts, not the
// widths of the row's earlier post.
TEST_F(ItemTableViewCellTest, ARowFilledWhileHiddenPlacesItsNewNamesWhenShown)
{
    const auto fill = [](ItemTableViewCell *row, const QString &name, const QString &user) {
        row->usernameLabel()->setText(name);
        row->atUsernameLabel()->setText(user);
        row->timeLabel()->setText(QStringLiteral("1 yr. ago"));
    };
    const QString name = QStringLiteral("Harbour Weather Station");
    const QString user = QStringLiteral("@harbourweather");
    fill(cell, QStringLiteral("Al"), QStringLiteral("@al"));
    // Laying out with the short names leaves narrow label widths behind, which is the state the
    // row must not keep.
    layOut();
    cell->hide();
    cell->prepareForReuse();
    fill(cell, name, user);
    // The size is the same as before hiding, so no resize will come to place the labels again.
    cell->show();
    QCoreApplication::processEvents();

    // Placed as a row filled in sight at the same size.
    std::unique_ptr<ItemTableViewCell> fresh(ItemTableViewCell::fromNib());
    fill(fresh.get(), name, user);
    fresh->resize(cell->size());
    fresh->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(cell->usernameLabel()->geometry(), fresh->usernameLabel()->geometry());
    EXPECT_EQ(cell->atUsernameLabel()->geometry(), fresh->atUsernameLabel()->geometry());
    // The user name has its full natural width, so it is not cut short in a row with room for it.
    EXPECT_EQ(cell->atUsernameLabel()->width(), cell->atUsernameLabel()->sizeHint().width());
}

TEST_F(ItemTableViewCellTest, ANarrowRowKeepsTheNamesFirstCharactersAndTheWholeTime)
{
    const QString user = QStringLiteral("@hannahokonkwoleclerc");
    const struct {
        QString name;
        QString least; // what of the name shows at the least
    } names[] = {
        {QStringLiteral("Hannah Okonkwo-Leclerc"), QStringLiteral("Hannah O…")},
        {QStringLiteral("Ines"), QStringLiteral("Ines")},
        {QStringLiteral("Yuki Hanamura 花村ゆき"), QStringLiteral("Yuki Han…")},
    };
    for (const auto &c : names) {
        SCOPED_TRACE(c.name.toStdString());
        cell->usernameLabel()->setText(c.name);
        cell->atUsernameLabel()->setText(user);
        cell->timeLabel()->setText(QStringLiteral("12 min. ago"));
        // The same row shrinks step by step, with no reuse in between, so each width has to be
        // worked out from the texts and not from the last layout.
        for (const int width : {360, 300, 250}) {
            cell->resize(width, cell->heightForWidth(width));
            QCoreApplication::processEvents();
            const QFontMetrics metrics(cell->usernameLabel()->font());
            // The ellipsis is measured with the text: a long name keeps at least eight characters
            // and the sign, while "Ines" has to fit whole.
            EXPECT_GE(cell->usernameLabel()->width(), metrics.horizontalAdvance(c.least)) << width;
            EXPECT_EQ(cell->timeLabel()->width(), cell->timeLabel()->sizeHint().width()) << width;
            // The user name gave way instead, and nothing overlaps.
            EXPECT_LE(cell->usernameLabel()->geometry().right(), cell->atUsernameLabel()->geometry().left()) << width;
        }
    }
}

TEST_F(ItemTableViewCellTest, RowNeverLooksSelectedAndIsStyledAsATimelineRow)
{
    // Both setters are called and both states still read false, so a table may select the row
    // without changing its look.
    cell->setSelected(true);
    cell->setHighlighted(true);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(cell->avatarImageView()->cornerRadius(), 20);
    EXPECT_TRUE(cell->avatarImageView()->clipsToBounds());
    EXPECT_FALSE(cell->faveView()->isVisibleTo(cell));
    // A QLabel guesses by default whether its text is rich text; plain text shows markup
    // characters in a name as they were typed.
    for (QLabel *label : {cell->usernameLabel(), cell->atUsernameLabel(), cell->timeLabel()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell->atUsernameLabel()->palette().color(QPalette::WindowText), Color::secondaryTextColor());
    EXPECT_EQ(cell->timeLabel()->font(), cell->atUsernameLabel()->font());
}

// Also run at a device pixel ratio of 2 (see the tests' CMakeLists).
TEST_F(ItemTableViewCellTest, TilePicturesAreDecodedSharpAtTheSizeTheyAreDrawnAndNoLarger)
{
    ServiceStandIn service;
    ASSERT_TRUE(service.isRunning());
    const qreal ratio = cell->devicePixelRatioF();
    // Rounds up, so a part of a pixel counts as one: 141 points at a ratio of 1.5 are 211.5 and
    // give 212.
    const auto pixels = [ratio](int points) { return int(std::ceil(points * ratio)); };
    // Pictures larger than any tile: broad beans 900 x 1200, trams 1200 x 800,
    // the pilot boat 800 x 1200.
    const QList<QList<Media>> posts = {
        {photo(service, "broad-beans")},
        {photo(service, "kyoto-tram"), photo(service, "pilot-boat")},
    };
    // The post with one picture tests the large tile, the post with two tests the square ones.
    for (const QList<Media> &media : posts) {
        SCOPED_TRACE(media.first().url.fileName().toStdString());
        cell->setMedia(media);
        layOut();
        const QList<SingleImageCollectionViewCell *> shown = tiles();
        ASSERT_EQ(shown.size(), media.size());
        for (SingleImageCollectionViewCell *tile : shown) {
            // Pictures arrive through the event loop, so each tile gets up to ten seconds; a
            // timeout ends the test.
            ASSERT_TRUE(runUntil([&] { return !tile->imageView()->image().isNull(); }, 10000));
            const QSize image = tile->imageView()->image().size();
            const QSize drawn(pixels(tile->width()), pixels(tile->height()));
            // Filled: both sides cover the tile's pixels (no enlarging), and
            // the side that decides is within one 16-pixel step of them.
            EXPECT_GE(image.width(), drawn.width()) << image.width() << "x" << image.height();
            EXPECT_GE(image.height(), drawn.height()) << image.width() << "x" << image.height();
            // Only one side has to be close, because filling keeps the picture's shape. For a tile
            // of 140 x 140 at a ratio of 1, the 1200 x 800 picture needs 210 x 140: the width is
            // far over, but the height is below 156.
            EXPECT_TRUE(image.width() < drawn.width() + 16 || image.height() < drawn.height() + 16)
                << image.width() << "x" << image.height() << " for " << drawn.width() << "x" << drawn.height();
        }
    }
}
