/*
 * Checks a view that lays items out in lines and builds cells for those in sight. Strip joins the
 * parts: it gives the view a layout and a cell factory, sets the tiles as delegate and data
 * source, then shows it and forces a first layout. From there the view asks the tiles for counts,
 * sizes and cells and reports selections back to them, while the tests scroll, click, type or turn
 * the wheel. Cells carry an item number, so one that was reused without being filled again gives
 * itself away.
 */
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/CollectionViewDiffableDataSource.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TileCell : public CollectionViewCell {
public:
    int item = -1;
    // Resets to a number no item has, so stale content cannot pass for a valid cell.
    void prepareForReuse() override
    {
        CollectionViewCell::prepareForReuse();
        item = -1;
    }
};

class Tiles : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    explicit Tiles(int count) : count(count) {}
    int numberOfItems(CollectionView &, int) const override { return count; }
    CollectionViewCell *cellForItem(CollectionView &view, const IndexPath &path) override
    {
        // The cast holds because "TileCell" is registered with a factory that makes TileCell
        // objects. Registering another type under that name would break it.
        auto *cell = static_cast<TileCell *>(view.dequeueReusableCell("TileCell", path));
        cell->item = path.item();
        return cell;
    }
    void didSelectItem(CollectionView &, const IndexPath &path) override { selected.append(path.item()); }
    int count;
    QList<int> selected;
};

template <typename TileSource = Tiles>
struct Strip {
    Strip(int count, CollectionViewFlowLayout layout, QSize size) : tiles(count)
    {
        view.resize(size);
        view.setLayout(layout);
        // Registered before the data source is set, so the factory is there whenever the view
        // first asks for a cell.
        view.registerCell("TileCell", [] { return new TileCell; });
        view.setDelegate(&tiles);
        view.setDataSource(&tiles);
        view.show();
        view.layoutIfNeeded();
    }
    // Declared before the view and therefore destroyed after it, so the pointers handed to
    // setDelegate and setDataSource stay valid for the view's whole life.
    TileSource tiles;
    CollectionView view;
};

CollectionViewFlowLayout horizontalTiles()
{
    CollectionViewFlowLayout layout;
    layout.scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
    layout.itemSize = {140, 140};
    layout.minimumInteritemSpacing = 4;
    layout.minimumLineSpacing = 4;
    return layout;
}

} // namespace

TEST(CollectionView, AHorizontalStripShowsOnlyTheTilesInSight)
{
    Strip<> strip(50, horizontalTiles(), {300, 140});
    EXPECT_EQ(strip.view.frameForItem({0, 0}), QRectF(0, 0, 140, 140));
    // Two tiles with their gaps come before it: 2 * (140 + 4) = 288.
    EXPECT_EQ(strip.view.frameForItem({0, 2}), QRectF(288, 0, 140, 140));
    EXPECT_EQ(strip.view.contentSize(), QSizeF(50 * 140 + 49 * 4, 140));
    // Tiles start at 0, 144, 288 and 432. In a width of 300 the third shows 12 pixels and the
    // fourth none.
    EXPECT_EQ(strip.view.indexPathsForVisibleItems().size(), 3);

    QScrollBar *bar = strip.view.horizontalScrollBar();
    while (bar->value() < bar->maximum()) {
        // setValue clamps to the maximum, so the last step lands exactly on the end and the loop
        // stops. No layout is forced, so scrolling alone has to bring in and fill the cells.
        bar->setValue(bar->value() + 100);
        for (const IndexPath &path : strip.view.indexPathsForVisibleItems())
            EXPECT_EQ(static_cast<TileCell *>(strip.view.cellForItem(path))->item, path.item());
    }
    EXPECT_EQ(strip.view.indexPathsForVisibleItems().last().item(), 49);
    // A width of 300 touches four tiles at most: at offset 135 it reaches 435, from tile 0 into
    // tile 3. Five leaves one to spare, whereas a view without reuse would create 50.
    EXPECT_LE(strip.view.createdCellCount(), 5);
}

// Tiles of uneven sizes, so lines differ in thickness and a tall tile
// reaches past shorter ones that follow it.
class UnevenTiles : public Tiles {
public:
    using Tiles::Tiles;
    QSizeF sizeForItem(CollectionView &, const CollectionViewFlowLayout &, const IndexPath &path) override
    {
        const int item = path.item();
        // Every seventh tile has no height, which gives the empty frames treated specially below.
        // The rest vary in a repeatable way: item 3 is 40 + 39 = 79 wide and 10 + 87 = 97 high.
        return item % 7 == 0 ? QSizeF(60, 0) : QSizeF(40 + (item * 13) % 50, 10 + (item * 29) % 90);
    }
};

TEST(CollectionView, ShowsExactlyTheTilesWhoseFramesAreInSightAtEveryOffset)
{
    for (const auto direction :
         {CollectionViewFlowLayout::ScrollDirection::vertical, CollectionViewFlowLayout::ScrollDirection::horizontal}) {
        SCOPED_TRACE(direction == CollectionViewFlowLayout::ScrollDirection::vertical ? "vertical" : "horizontal");
        CollectionViewFlowLayout layout;
        layout.scrollDirection = direction;
        layout.minimumInteritemSpacing = 3;
        layout.minimumLineSpacing = 5;
        Strip<UnevenTiles> strip(300, layout, {260, 260});
        CollectionView &view = strip.view;
        const UnevenTiles &tiles = strip.tiles;
        const bool vertical = direction == CollectionViewFlowLayout::ScrollDirection::vertical;
        QScrollBar *bar = vertical ? view.verticalScrollBar() : view.horizontalScrollBar();
        // Makes sure that there is a long way to scroll, so the loop below cannot pass after a few
        // offsets.
        ASSERT_GT(bar->maximum(), 1000);
        // The step is clamped so that the maximum itself is tested, and the break after that check
        // ends the loop.
        for (int value = 0;; value = std::min(bar->maximum(), value + 37)) {
            bar->setValue(value);
            view.layoutIfNeeded();
            const QRectF sight(QPointF(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()),
                               QSizeF(view.viewport()->size()));
            QList<int> expected;
            for (int item = 0; item < tiles.count; ++item) {
                // The frames come from the view itself. What is tested is its choice of visible
                // items, against a plain scan of all 300.
                const QRectF frame = view.frameForItem({0, item});
                // QRectF::intersects is false for an empty rectangle, so a tile without height
                // counts as in sight when its corner lies inside.
                if (frame.intersects(sight) || (frame.isEmpty() && sight.contains(frame.topLeft())))
                    expected.append(item);
            }
            QList<int> shown;
            for (const IndexPath &path : view.indexPathsForVisibleItems())
                shown.append(path.item());
            // Sorted because the comparison is about which tiles are shown, not the order in which
            // the view lists them.
            std::sort(shown.begin(), shown.end());
            ASSERT_EQ(shown, expected) << "at " << value;
            if (value == bar->maximum())
                break;
        }
    }
}

TEST(CollectionView, AVerticalGridFillsLinesAndReportsTaps)
{
    CollectionViewFlowLayout layout;
    const qreal width = 300;
    // The margins are left, top, right, bottom. Tiles are 300 / 3 - 8 = 92 wide, and 3 * 92 + 2 *
    // 4 = 284 is just what the side margins leave of 300.
    layout.sectionInset = QMarginsF(8, 50, 8, 8);
    layout.itemSize = {width / 3 - 8, width / 3 - 8};
    layout.minimumInteritemSpacing = 4;
    layout.minimumLineSpacing = 4;
    Strip<> grid(7, layout, {300, 400});
    // Three to a line, filling it exactly.
    EXPECT_EQ(grid.view.frameForItem({0, 2}).right(), width - 8);
    EXPECT_EQ(grid.view.frameForItem({0, 3}).topLeft(), QPointF(8, 50 + 92 + 4));
    // Seven tiles need three lines, 342 in all. That is less than the view's 400, so nothing
    // scrolls and item frames can serve as viewport positions for the clicks.
    EXPECT_EQ(grid.view.contentSize().height(), 50 + 3 * 92 + 2 * 4 + 8);

    QSignalSpy spy(&grid.view, &CollectionView::itemSelected);
    QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, {}, grid.view.frameForItem({0, 4}).center().toPoint());
    EXPECT_EQ(grid.tiles.selected, (QList<int>{4}));
    // The tap is reported twice over, to the delegate and by signal, but once through each.
    EXPECT_EQ(spy.size(), 1);
    EXPECT_TRUE(grid.view.cellForItem({0, 4})->isSelected());
    // Taps between tiles and with selection off do nothing.
    QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, {}, QPoint(4, 20));
    grid.view.setAllowsSelection(false);
    QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, {}, grid.view.frameForItem({0, 0}).center().toPoint());
    // Unchanged by both taps: (4, 20) lies in the margin, left of 8 and above 50, and the tap on
    // tile 0 came with selection off.
    EXPECT_EQ(grid.tiles.selected, (QList<int>{4}));
}

TEST(CollectionViewDiffableDataSource, ShowsTheAppliedItems)
{
    enum class Section { images };
    CollectionView strip;
    strip.resize(300, 140);
    strip.setLayout(horizontalTiles());
    strip.registerCell("TileCell", [] { return new TileCell; });
    CollectionViewDiffableDataSource<Section, int> source(
        &strip, [](CollectionView &view, const IndexPath &path, const int &id) {
            auto *cell = static_cast<TileCell *>(view.dequeueReusableCell("TileCell", path));
            // Stores the identifier and not the position. With 70 and 71, a mix-up with positions
            // 0 and 1 would show.
            cell->item = id;
            return cell;
        });
    Snapshot<Section, int> snapshot;
    snapshot.appendSections({Section::images});
    snapshot.appendItems({70, 71});
    source.apply(snapshot);
    strip.show();
    strip.layoutIfNeeded();
    EXPECT_EQ(strip.numberOfItems(0), 2);
    EXPECT_EQ(static_cast<TileCell *>(strip.cellForItem({0, 1}))->item, 71);
    snapshot.deleteItems({70});
    source.apply(snapshot);
    strip.layoutIfNeeded();
    EXPECT_EQ(strip.numberOfItems(0), 1);
    // Item 71 has moved from position 1 to 0, so the cell at 0 must now show it in place of the
    // deleted 70.
    EXPECT_EQ(static_cast<TileCell *>(strip.cellForItem({0, 0}))->item, 71);
    // Position 1 is now past the end, which gives an empty result and not a failure.
    EXPECT_EQ(source.itemIdentifier({0, 1}), std::nullopt);
}

TEST(CollectionView, TheKeyboardMovesAndSelectsTheCurrentItemAndTheVerticalWheelScrollsAStrip)
{
    Strip<> strip(6, horizontalTiles(), {300, 140});
    strip.view.setFocus();
    QTest::keyClick(&strip.view, Qt::Key_Right);
    // With no current item yet, the first arrow key lands on item 0 and does not step past it to
    // 1.
    EXPECT_EQ(strip.view.currentItem(), (IndexPath{0, 0}));
    QTest::keyClick(&strip.view, Qt::Key_End);
    EXPECT_EQ(strip.view.currentItem(), (IndexPath{0, 5}));
    // The last tile was scrolled into sight, whole.
    const QRect last = strip.view.cellForItem({0, 5})->geometry();
    EXPECT_TRUE(strip.view.viewport()->rect().contains(last));
    QTest::keyClick(&strip.view, Qt::Key_Left);
    QTest::keyClick(&strip.view, Qt::Key_Return);
    // Left went from 5 to 4 and Return selected it. Items 0 and 5 were current before but are not
    // listed, so moving alone selects nothing.
    EXPECT_EQ(strip.tiles.selected, (QList<int>{4}));
    EXPECT_TRUE(strip.view.cellForItem({0, 4})->isSelected());
    QTest::keyClick(&strip.view, Qt::Key_Home);
    // This also puts the strip back at its start, which the wheel steps below rely on.
    EXPECT_EQ(strip.view.horizontalScrollBar()->value(), 0);

    // A vertical wheel turn moves the strip sideways while it can go on;
    // at its end the turn is left to what holds the strip.
    auto wheel = [&](int dy) {
        const QPointF at(150, 70);
        QWheelEvent event(at, strip.view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip.view.viewport(), &event);
        // Qt passes an ignored wheel event on to the parent widget, so this flag tells whether the
        // strip used the turn.
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(-120));
    EXPECT_GT(strip.view.horizontalScrollBar()->value(), 0);
    // Six tiles are 860 wide, so the strip can scroll 560. Each turn on the way must be accepted,
    // and a refused one ends the test instead of looping for ever.
    while (strip.view.horizontalScrollBar()->value() < strip.view.horizontalScrollBar()->maximum())
        ASSERT_TRUE(wheel(-120));
    EXPECT_FALSE(wheel(-120));
    // At the far end just the forward turn is refused. Turning back still has somewhere to go.
    EXPECT_TRUE(wheel(120));
}
