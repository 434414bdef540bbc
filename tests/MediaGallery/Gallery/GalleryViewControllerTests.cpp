/*
 * Drives a presented gallery through its buttons, pointer drags and clicks, and checks the page
 * shown, the frames, the callbacks and the calls that reach the picture source. Nearly all steps
 * follow one pattern: act, settle() so that fetches and animations end, then compare. Where a
 * state in the middle of an animation matters, a test advances the clock by a shorter time
 * instead. Galleries are held by bare pointers, so a test that closes one must not use it
 * afterwards.
 */
#include "GalleryFixture.h"

#include "External/MediaGallery/ItemBaseController.h"
#include "External/MediaGallery/ItemView.h"
#include "External/MediaGallery/ThumbnailCell.h"
#include "External/MediaGallery/ThumbnailsViewController.h"

#include "Platform/UI/ViewState.h"
#include "Platform/UI/ZoomingScrollView.h"

#include "tests/support/Screenshots.h"

#include <QAbstractButton>
#include <QPointer>

using namespace std::chrono_literals;

namespace {

std::shared_ptr<PictureItems> threePictures()
{
    // One landscape, one portrait and one square picture, in that order; tests rely on index 1
    // being the portrait one.
    return std::make_shared<PictureItems>(QList<QSize>{{1200, 800}, {600, 900}, {800, 800}});
}

ItemBaseController *currentPage(GalleryViewController *gallery)
{
    // Null when there is no current page or it is of another kind, so callers assert the result
    // before using it.
    return dynamic_cast<ItemBaseController *>(gallery->currentItemController());
}

} // namespace

TEST_F(GalleryTest, OpensOnTheStartItemWithButtonsInTheirPlaces)
{
    auto *gallery = open(threePictures(), 1);
    settle();
    ASSERT_TRUE(gallery->isAppeared());
    EXPECT_EQ(gallery->currentIndex, 1);
    ItemBaseController *page = currentPage(gallery);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->index(), 1);
    EXPECT_TRUE(page->itemView()->image().has_value());
    EXPECT_TRUE(page->itemViewWidget()->isVisible());

    // A desktop window has no status bar: the buttons keep 8 points from the top.
    EXPECT_EQ(gallery->closeButton()->geometry(), QRect(309, 8, 50, 50));
    // The three frames hang together: close ends at 359, 16 points from the right edge of 375;
    // delete ends at 309, where close begins; thumbnails starts 16 points from the left.
    EXPECT_EQ(gallery->deleteButton()->geometry(), QRect(229, 8, 80, 50));
    EXPECT_EQ(gallery->thumbnailsButton()->geometry(), QRect(16, 8, 80, 50));
    for (QWidget *button :
         {static_cast<QWidget *>(gallery->closeButton()), static_cast<QWidget *>(gallery->deleteButton()),
          static_cast<QWidget *>(gallery->thumbnailsButton())})
        EXPECT_DOUBLE_EQ(ViewState::alpha(button), 1.0);

    // The portrait picture fits the page's width.
    const QSizeF shown = page->scrollView()->zoomViewBoundsSize();
    // 600 by 900 scaled to a width of 375 is 562.5 high, which is below the window's 667, so the
    // width is what limits it.
    EXPECT_NEAR(shown.width(), 375, 0.5);
    EXPECT_NEAR(shown.height(), 375.0 * 900 / 600, 0.5);
    saveScreenshot(window.get(), QStringLiteral("gallery-portrait"));
}

TEST_F(GalleryTest, SafeAreaTopInsetLosesTheStatusBar)
{
    auto *gallery = open(threePictures());
    gallery->setBaseSafeAreaInsets(QMargins(0, 44, 0, 34));
    // One point wider, so that a resize follows the new insets. The close button's left edge moves
    // with it: 376 - 16 - 50 = 310. Its top is the inset of 44 less 20 for the status bar, plus
    // the usual 8, which makes 32.
    window->resize(376, 667);
    settle();
    EXPECT_EQ(gallery->closeButton()->geometry(), QRect(310, 44 - 20 + 8, 50, 50));
}

TEST_F(GalleryTest, DraggingLeftPagesToTheNextItemAndOnlyNeighboursExist)
{
    auto source = std::make_shared<PictureItems>(QList<QSize>(6, QSize(900, 600)));
    auto *gallery = open(source);
    settle();
    QList<int> landed;
    gallery->landedPageAtIndexCompletion = [&](int i) { landed.append(i); };

    PointerDriver pointer(galleryView(gallery));
    pointer.drag(QPointF(300, 300), QPointF(-250, 5), 200);
    settle();
    EXPECT_EQ(gallery->currentIndex, 1);
    // Exactly one entry: the callback must not repeat for the same landing or fire for the page
    // being left.
    EXPECT_EQ(landed, QList<int>{1});
    ASSERT_TRUE(currentPage(gallery));
    EXPECT_EQ(currentPage(gallery)->index(), 1);

    // A short slow drag springs back.
    pointer.drag(QPointF(300, 300), QPointF(-60, 0), 1200);
    settle();
    EXPECT_EQ(gallery->currentIndex, 1);

    // 120 points is less than half of the 375-point page, yet the page turns, because this drag is
    // far quicker than the one that sprang back.
    pointer.drag(QPointF(300, 300), QPointF(-120, 0), 100);
    settle();
    EXPECT_EQ(gallery->currentIndex, 2);

    // Pages beyond the neighbours are gone.
    EXPECT_LE(gallery->childViewControllers().size(), 3);
}

TEST_F(GalleryTest, PagingToAnIndexIgnoresTheOutOfRange)
{
    auto source = std::make_shared<PictureItems>(QList<QSize>(5, QSize(900, 600)));
    auto *gallery = open(source);
    settle();
    // With five items the valid indexes are 0 to 4, so -1 and 5 lie just outside, and 0 is the
    // page already shown.
    for (int index : {-1, 0, 5})
        gallery->page(index);
    settle();
    EXPECT_EQ(gallery->currentIndex, 0);

    QList<int> landed;
    // Installed after the ignored requests, so the list holds the landings of page(3) alone.
    gallery->landedPageAtIndexCompletion = [&](int i) { landed.append(i); };
    gallery->page(3);
    settle();
    EXPECT_EQ(gallery->currentIndex, 3);
    // A far jump lands first on the target's neighbour and then on the target: from 0 to 3 it
    // reports 2 and 3, and never 1.
    EXPECT_EQ(landed, (QList<int>{2, 3}));
}

TEST_F(GalleryTest, SingleClicksHideAndShowTheDecorations)
{
    auto pictures = threePictures();
    auto *gallery = open(pictures);
    settle();
    PointerDriver pointer(galleryView(gallery));
    pointer.click(QPointF(187, 330));
    // The click counts once a double click can no longer come; then the fade.
    settle(300ms);
    // The 300 ms spent waiting for a second click leave the decorations up; the next 400 ms cover
    // the fade. Later steps settle for the sum, 700 ms.
    EXPECT_FALSE(gallery->decorationViewsHidden());
    settle(400ms);
    EXPECT_TRUE(gallery->decorationViewsHidden());
    EXPECT_DOUBLE_EQ(ViewState::alpha(gallery->closeButton()), 0.0);
    // Nor the focus, nor a screen reader's attention.
    EXPECT_FALSE(gallery->closeButton()->isVisible());
    EXPECT_FALSE(gallery->thumbnailsButton()->isVisible());
    // An invisible button takes no click: it is the page underneath that hears it.
    EXPECT_TRUE(gallery->closeButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    saveScreenshot(window.get(), QStringLiteral("gallery-decorations-hidden"));
    // Nor does a press that does not come through the pointer, as a screen
    // reader's ends in click(): an invisible Delete never deletes.
    gallery->deleteButton()->click();
    settle(700ms);
    // Checked before the decorations come back, so an empty list shows that the press on the
    // hidden button did nothing.
    EXPECT_TRUE(pictures->removed.isEmpty());
    EXPECT_EQ(gallery->currentIndex, 0);

    pointer.click(QPointF(187, 330));
    settle(700ms);
    EXPECT_FALSE(gallery->decorationViewsHidden());
    EXPECT_DOUBLE_EQ(ViewState::alpha(gallery->closeButton()), 1.0);
    EXPECT_TRUE(gallery->closeButton()->isVisible());
}

TEST_F(GalleryTest, HiddenOnLaunchShowsNoDecorationUntilAClick)
{
    auto *gallery = open(threePictures(), 0, {GalleryConfigurationItem::hideDecorationViewsOnLaunch(true)});
    // Twice the time other tests give the opening, so decorations that faded in late would be
    // caught.
    settle(2000ms);
    for (QAbstractButton *button : {gallery->closeButton(), gallery->deleteButton(), gallery->thumbnailsButton()})
        EXPECT_DOUBLE_EQ(ViewState::alpha(button), 0.0);
}

TEST_F(GalleryTest, CloseButtonClosesOnceAndNotWhileOpening)
{
    auto *gallery = open(threePictures());
    // Tells whether the gallery still exists. If the early request had closed it, the bare pointer
    // could dangle, and the assertion on the guard stops the test before it is used again.
    QPointer<GalleryViewController> guard(gallery);
    int closed = 0;
    gallery->closedCompletion = [&] { ++closed; };
    QCoreApplication::processEvents();
    // Well short of the full second that settle() allows for the opening.
    driver.advance(50ms);
    // Still opening: the request is dropped.
    gallery->closeInteractively();
    settle();
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(guard);

    gallery->closeInteractively();
    // The second request arrives while the first is still closing the gallery, and must not bring
    // a second callback.
    gallery->closeInteractively();
    settle();
    EXPECT_EQ(closed, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(GalleryTest, DeletingFollowsTheRemainingItems)
{
    struct Case {
        int items;
        int deleteAt;
        int removedIndex;
        int showsAfter;
    };
    // Deleting the last of three (index 2) steps back to index 1. Deleting the middle one stays at
    // index 1, which now holds what was item 2.
    for (const Case &c : {Case{3, 2, 2, 1}, Case{3, 1, 1, 1}}) {
        auto source = std::make_shared<PictureItems>(QList<QSize>(c.items, QSize(900, 600)));
        auto *gallery = open(source, c.deleteAt);
        settle();
        gallery->deleteButton()->click();
        // Disabled as soon as it is clicked, so a second click during the animation cannot delete
        // another item; it is enabled again once the next page has settled.
        EXPECT_FALSE(gallery->deleteButton()->isEnabled());
        settle();
        EXPECT_EQ(source->removed, QList<int>{c.removedIndex});
        EXPECT_EQ(gallery->currentIndex, c.showsAfter);
        EXPECT_TRUE(gallery->deleteButton()->isEnabled());
        // Dismissed without animation, so the root is free to present the next gallery.
        gallery->dismiss(false);
        QCoreApplication::processEvents();
    }

    // With its one item deleted the gallery has nothing left to show, so it closes itself and
    // reports that through the callback for closings the user did not ask for.
    auto only = std::make_shared<PictureItems>(QList<QSize>{{900, 600}});
    auto *gallery = open(only);
    int closed = 0;
    gallery->programmaticallyClosedCompletion = [&] { ++closed; };
    settle();
    gallery->deleteButton()->click();
    settle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(GalleryTest, DeleteWithoutDelegateShowsTheSameItemAgain)
{
    // The last argument leaves out the delegate, so no one removes the item: the source still
    // counts three and the gallery returns to index 1.
    auto *gallery = open(threePictures(), 1, {}, false);
    settle();
    gallery->deleteButton()->click();
    settle();
    EXPECT_EQ(gallery->currentIndex, 1);
    EXPECT_EQ(items->itemCount(), 3);
}

TEST_F(GalleryTest, ConfigurationRemovesOnlyTheDeleteButton)
{
    auto *gallery = open(threePictures(), 0, {GalleryConfigurationItem::deleteButtonMode(ButtonMode::none())});
    settle();
    // The button is not made at all, rather than hidden, so code that uses this accessor must
    // expect null.
    EXPECT_EQ(gallery->deleteButton(), nullptr);
    ASSERT_TRUE(gallery->closeButton());
    ASSERT_TRUE(gallery->thumbnailsButton());
    EXPECT_EQ(gallery->closeButton()->parentWidget(), galleryView(gallery));
}

// The grid's tiles keep pictures at the pixels they are drawn at: asked for
// at that size when the presenter can decode so, else scaled down on arrival.
TEST_F(GalleryTest, ThumbnailsHoldPicturesAtTheirTilesSize)
{
    for (const bool sized : {true, false}) {
        SCOPED_TRACE(sized ? "sized thumbnails" : "page pictures");
        auto source = threePictures();
        // Set before opening, because the source reads it when it hands out each item.
        source->sizedThumbnails = sized;
        auto *gallery = open(source);
        settle();
        // Taken once the opening has settled, so any later rise would come from the grid.
        const int pageFetches = source->fetches;
        gallery->thumbnailsButton()->click();
        settle();
        auto *grid = qobject_cast<ThumbnailsViewController *>(gallery->presentedViewController());
        ASSERT_TRUE(grid);
        // Lays the grid out at once so that its cells exist and ask for their pictures; the
        // settle() after it delivers them.
        grid->collectionView()->layoutIfNeeded();
        settle();
        // 375 points wide: tiles of 117 points, at a device pixel ratio of 1 here.
        const QSize tile(117, 117);
        ASSERT_EQ(grid->layout().itemSize, QSizeF(tile));
        if (sized) {
            // One request per item, each for the full square tile; the source fits the picture
            // inside it. The full-size fetches must not rise.
            EXPECT_EQ(source->thumbnailRequests, QList<QSize>(3, tile));
            EXPECT_EQ(source->fetches, pageFetches);
        }
        // Each picture's longer side becomes 117 and its shape is kept: 1200 by 800 gives 117 by
        // 78, 600 by 900 gives 78 by 117, and the square fills the tile.
        const QSize expected[] = {{117, 78}, {78, 117}, {117, 117}};
        for (int row = 0; row < 3; ++row) {
            auto *cell = static_cast<ThumbnailCell *>(grid->collectionView()->cellForItem(IndexPath{0, row}));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->image().size(), expected[row]) << row;
        }
        // The grid lies over the gallery, so it is closed and settled first; then the gallery
        // closes, leaving the root free for the second round.
        grid->close();
        settle();
        gallery->closeButton()->click();
        settle();
    }
}
