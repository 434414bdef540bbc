/*
 * Exercises TableView with real widgets: cell reuse, measured heights, scrolling, selection,
 * menus, keyboard and accessibility, and DiffableDataSource on top of it. Nearly all tests show
 * NumberCell rows, whose text and height follow from a number, so a wrong or stale cell is noticed
 * by its row, its label or its measurement count. Fixture pairs a table with a plain numbered
 * source, and PostList pairs one with a diffable source whose items keep their identity when rows
 * move. Tests usually change something, call layoutIfNeeded() so that pending work is done, and
 * then compare cells with rectForRow(), which answers in content coordinates.
 */
#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/DiffableDataSource.h"
#include "Platform/UI/TableView.h"
#include "tests/support/Screenshots.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

namespace {

// Rows 0, 3, 6, ... are one line of text, 1, 4, ... two, 2, 5, ... three.
int linesOf(int row)
{
    return row % 3 + 1;
}

// A row showing its number; counts how often it is measured and reused.
class NumberCell : public TableViewCell {
public:
    NumberCell()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 4, 8, 4);
        label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    void configure(int row)
    {
        this->row = row;
        QStringList lines;
        for (int i = 0; i < linesOf(row); ++i)
            lines << QStringLiteral("Row %1, line %2").arg(row).arg(i + 1);
        label->setText(lines.join(QLatin1Char('\n')));
    }
    QSize sizeHint() const override
    {
        // Counted under the row the cell currently shows. The pointer is null until a data source
        // sets it, so cells of sources that don't count are measured without a record.
        if (measurements)
            ++(*measurements)[row];
        return TableViewCell::sizeHint();
    }
    void prepareForReuse() override
    {
        TableViewCell::prepareForReuse();
        ++reuses;
        // With -1 and an empty label, a cell that is shown again without being configured cannot
        // pass for a valid row.
        row = -1;
        label->clear();
    }
    QLabel *label;
    int row = -1;
    std::map<int, int> *measurements = nullptr;
    // Shared by all cells of all tests, so a test that reads it has to set it to zero first.
    static inline int reuses = 0;
};

// Rows numbered 0..count-1 in one section.
class Numbers : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Numbers(int count) : count(count) {}
    int numberOfRows(TableView &, int) const override { return count; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        // The cast relies on the factory registered under "NumberCell" making NumberCell objects.
        // The map is attached on each dequeue because a newly made cell has none.
        auto *cell = static_cast<NumberCell *>(table.dequeueReusableCell("NumberCell", path));
        cell->measurements = &measurements;
        cell->configure(path.row);
        return cell;
    }
    void didSelectRow(TableView &, const IndexPath &path) override { selected.append(path.row); }
    void willDisplay(TableView &, TableViewCell *cell, const IndexPath &path) override
    {
        // Records the height at the moment of display, so a test can check that the cell already
        // had its final size when the delegate was told.
        displayedHeights[path.row] = cell->height();
    }
    int count;
    std::map<int, int> measurements;
    std::map<int, int> displayedHeights;
    QList<int> selected;
};

struct Fixture {
    explicit Fixture(int rows) : numbers(rows)
    {
        table.resize(400, 600);
        table.registerCell("NumberCell", [] { return new NumberCell; });
        table.setDelegate(&numbers);
        table.setDataSource(&numbers);
        table.show();
        table.layoutIfNeeded();
    }
    // The result is null when the table has no cell for the row, and the cast passes that on, so
    // callers check it before reading from it.
    NumberCell *cell(int row) const { return static_cast<NumberCell *>(table.cellForRow({0, row})); }
    // Every visible cell shows its own row.
    void expectCellsMatchRows() const
    {
        // An ASSERT in this helper leaves the helper and not the calling test; the test goes on,
        // though it is marked as failed.
        for (const IndexPath &path : table.indexPathsForVisibleRows()) {
            NumberCell *shown = cell(path.row);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->row, path.row);
            EXPECT_TRUE(shown->label->text().startsWith(QStringLiteral("Row %1,").arg(path.row)));
            EXPECT_TRUE(shown->isVisible());
        }
    }
    // Declared before the table and therefore destroyed after it: the table refers to this object
    // as delegate and data source, and the cells point into its measurements.
    Numbers numbers;
    TableView table;
};

} // namespace

TEST(TableView, TenThousandRowsScrollWithAScreenfulOfReusedCells)
{
    Fixture f(10000);
    const int firstScreen = int(f.table.indexPathsForVisibleRows().size());
    EXPECT_GT(firstScreen, 5);
    EXPECT_EQ(f.table.indexPathsForVisibleRows().first().row, 0);
    // Cells handed out for the first screen are left out, so the count below speaks for scrolling
    // alone.
    NumberCell::reuses = 0;

    QScrollBar *bar = f.table.verticalScrollBar();
    for (int step = 0; step < 200; ++step) {
        // No layoutIfNeeded() follows, so the right cells have to be in place as soon as the bar's
        // value changes.
        bar->setValue(bar->value() + 300);
        f.expectCellsMatchRows();
    }
    // Jumps far down and back work the same way.
    f.table.scrollToRow({0, 9999}, TableView::ScrollPosition::bottom, false);
    f.expectCellsMatchRows();
    EXPECT_EQ(f.table.indexPathsForVisibleRows().last().row, 9999);
    f.table.scrollToRow({0, 10}, TableView::ScrollPosition::top, false);
    f.expectCellsMatchRows();

    // Rows differ in height, so other places in the list can show a few more rows than the first
    // screen did; six spare cells cover that, however many thousand rows pass by.
    EXPECT_LE(f.table.createdCellCount(), firstScreen + 6);
    EXPECT_GT(NumberCell::reuses, 1000);
    // Only rows in sight were ever measured.
    EXPECT_LT(f.numbers.measurements.size(), 2000u);
}

TEST(TableView, AutomaticHeightsAreMeasuredOncePerRowAndKept)
{
    Fixture f(300);
    QScrollBar *bar = f.table.verticalScrollBar();
    for (int pass = 0; pass < 2; ++pass) {
        // The maximum is read anew at each step, because rows measured on the way replace
        // estimates and can change the content's height. A step of 170 is far less than the
        // table's 600, so no row is jumped over, and the bar clamps the last step to its end.
        while (bar->value() < bar->maximum())
            bar->setValue(bar->value() + 170);
        while (bar->value() > 0)
            bar->setValue(bar->value() - 170);
    }
    // Both passes together sweep the list four times. All 300 rows must have been measured, and
    // the loop below then requires a count of one for each, so later sweeps used the kept heights.
    ASSERT_EQ(f.numbers.measurements.size(), 300u);
    for (const auto &[row, times] : f.numbers.measurements)
        EXPECT_EQ(times, 1) << "row " << row;

    // Heights follow the contents, and the delegate saw them on display.
    const int one = f.table.rectForRow({0, 0}).height();
    const int three = f.table.rectForRow({0, 2}).height();
    // Row 0 has one line and row 2 has three. Row 3 starts the cycle again (3 % 3 + 1 = 1) and
    // must match row 0 exactly.
    EXPECT_GT(three, one + 10);
    EXPECT_EQ(f.table.rectForRow({0, 3}).height(), one);
    EXPECT_EQ(f.numbers.displayedHeights[2], three);
    // The content is exactly the sum of the rows.
    EXPECT_EQ(f.table.contentHeight(), f.table.rectForRow({0, 299}).bottom() + 1);

    // A reloaded row is measured again.
    f.table.reloadRows({{0, 1}});
    // The last sweep ended at the top, so row 1 is in sight and is measured during this layout;
    // row 0 beside it must keep its count.
    f.table.layoutIfNeeded();
    EXPECT_EQ(f.numbers.measurements[1], 2);
    EXPECT_EQ(f.numbers.measurements[0], 1);
}

TEST(TableView, RowsMeasuredAboveTheScreenDoNotMoveWhatIsShown)
{
    Fixture f(2000);
    // Rows near the middle were never shown, so they stand at the estimate.
    f.table.scrollToRow({0, 1000}, TableView::ScrollPosition::top, false);
    const int shownRow = f.table.indexPathsForVisibleRows().at(2).row;
    // Moving the bar up by 5 should move this cell down by exactly 5, so after 40 steps it stands
    // 200 lower. Rows entering above replace their estimate with a measured height, and if the
    // table did not make up for the difference, the cell would jump by it.
    const int yBefore = f.cell(shownRow)->y();
    for (int step = 1; step <= 40; ++step) {
        f.table.verticalScrollBar()->setValue(f.table.verticalScrollBar()->value() - 5);
        f.expectCellsMatchRows();
        ASSERT_NE(f.cell(shownRow), nullptr);
        EXPECT_EQ(f.cell(shownRow)->y(), yBefore + 5 * step);
    }
}

TEST(TableView, ScrollsARowToTheAskedPosition)
{
    Fixture f(500);
    struct Case {
        int row;
        TableView::ScrollPosition position;
    };
    const Case cases[] = {
        {250, TableView::ScrollPosition::top},    {400, TableView::ScrollPosition::bottom},
        {100, TableView::ScrollPosition::middle}, {0, TableView::ScrollPosition::top},
        {499, TableView::ScrollPosition::top}, // as far as the content allows
    };
    // The cases share one table, so each jump starts where the last one ended: down from 250 to
    // 400, up to 100 and 0, then down to the last row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        f.table.scrollToRow({0, c.row}, c.position, false);
        const QRect rect = f.table.rectForRow({0, c.row});
        const int top = f.table.contentOffset();
        const int viewport = f.table.viewport()->height();
        switch (c.position) {
        case TableView::ScrollPosition::top:
            // Rows near the end cannot reach the top, since the offset stops at the bar's maximum.
            // For row 499 that maximum is what counts.
            EXPECT_EQ(top, std::min(rect.top(), f.table.verticalScrollBar()->maximum()));
            break;
        case TableView::ScrollPosition::bottom:
            // QRect::bottom() is the last pixel inside the row, top + height - 1, so the edge that
            // meets the viewport's end is one further.
            EXPECT_EQ(top + viewport, rect.bottom() + 1);
            break;
        default:
            // Halving whole numbers can lose a pixel on either side, hence the tolerance of 1.
            EXPECT_NEAR(top + viewport / 2, rect.center().y(), 1);
        }
        ASSERT_NE(f.cell(c.row), nullptr);
        // The row's rectangle is in content coordinates and the cell's position in viewport
        // coordinates; the content offset is the difference between them.
        EXPECT_EQ(f.cell(c.row)->y(), rect.top() - top);
    }
}

TEST(TableView, ATapSelectsTheRowUnderThePointer)
{
    Fixture f(50);
    QSignalSpy spy(&f.table, &TableView::rowSelected);
    NumberCell *third = f.cell(2);
    // The click goes to the label inside the cell, so a press on a row's contents has to count as
    // a tap on the row.
    QTest::mouseClick(third->label, Qt::LeftButton, {}, third->label->rect().center());
    EXPECT_EQ(f.numbers.selected, (QList<int>{2}));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<IndexPath>(), (IndexPath{0, 2}));
    EXPECT_TRUE(third->isSelected());
    EXPECT_EQ(f.table.indexPathForSelectedRow(), (IndexPath{0, 2}));

    // Selection moves, and a reused cell comes back unselected.
    QTest::mouseClick(f.table.viewport(), Qt::LeftButton, {}, f.table.rectForRow({0, 0}).center());
    EXPECT_FALSE(third->isSelected());
    // Row 0 is still the selected one, but the cells that showed the first rows now serve the end
    // of the list and must not carry the mark with them.
    f.table.scrollToRow({0, 49}, TableView::ScrollPosition::bottom, false);
    for (TableViewCell *cell : f.table.visibleCells())
        EXPECT_FALSE(cell->isSelected());
}

TEST(TableView, RowsStandInACentredColumnOfTheirMaximumWidth)
{
    Fixture f(50);
    f.table.resize(1000, 600);
    f.table.setMaximumRowWidth(300);
    f.table.layoutIfNeeded();
    const int viewport = f.table.viewport()->width();
    ASSERT_GT(viewport, 300);
    for (TableViewCell *cell : f.table.visibleCells()) {
        EXPECT_EQ(cell->width(), 300);
        // The space left over is split evenly: in a viewport 980 wide, the column would start at
        // (980 - 300) / 2 = 340.
        EXPECT_EQ(cell->x(), (viewport - 300) / 2);
    }
    EXPECT_EQ(f.table.rectForRow({0, 1}).left(), (viewport - 300) / 2);

    // Beside the column is the table's background: a click there picks no row.
    QTest::mouseClick(f.table.viewport(), Qt::LeftButton, {}, QPoint(10, f.table.rectForRow({0, 1}).center().y()));
    EXPECT_TRUE(f.numbers.selected.isEmpty());
    QTest::mouseClick(f.table.viewport(), Qt::LeftButton, {}, f.table.rectForRow({0, 1}).center());
    EXPECT_EQ(f.numbers.selected, (QList<int>{1}));

    // A still wider window leaves the column as it is, so nothing is measured again.
    const auto measured = f.numbers.measurements;
    f.table.resize(1400, 600);
    f.table.layoutIfNeeded();
    EXPECT_EQ(f.numbers.measurements, measured);
    // Narrower than the column, the rows fill the width.
    f.table.resize(250, 600);
    f.table.layoutIfNeeded();
    for (TableViewCell *cell : f.table.visibleCells()) {
        EXPECT_EQ(cell->x(), 0);
        EXPECT_EQ(cell->width(), f.table.viewport()->width());
    }
}

TEST(DiffableDataSource, AppliedSnapshotsKeepHeightsOfStayingItems)
{
    enum class Section { main };
    using Snap = Snapshot<Section, QString>;
    std::map<int, int> measurements;
    TableView table;
    table.resize(400, 600);
    table.registerCell("NumberCell", [] { return new NumberCell; });
    // The values are the numbers given to configure(), so linesOf() makes "a" one line high, "b"
    // two, and both "c" and "new" three.
    QHash<QString, int> lines{{"a", 0}, {"b", 1}, {"c", 2}, {"new", 2}};
    DiffableDataSource<Section, QString> dataSource(
        &table, [&](TableView &tv, const IndexPath &path, const QString &id) {
            auto *cell = static_cast<NumberCell *>(tv.dequeueReusableCell("NumberCell", path));
            cell->measurements = &measurements;
            cell->configure(lines.value(id));
            // configure() has set row to the number behind the text; it is replaced by the
            // position so that measurements are counted by place in the table.
            cell->row = path.row;
            return cell;
        });
    table.show();

    Snap snapshot;
    snapshot.appendSections({Section::main});
    snapshot.appendItems({"a", "b", "c"});
    dataSource.apply(snapshot);
    table.layoutIfNeeded();
    EXPECT_EQ(table.numberOfRows(0), 3);
    EXPECT_EQ(dataSource.itemIdentifier({0, 1}), "b");
    EXPECT_EQ(dataSource.indexPath("c"), (IndexPath{0, 2}));
    const int heightOfC = table.rectForRow({0, 2}).height();
    const int measuredSoFar = int(measurements.size()) ? measurements[0] + measurements[1] + measurements[2] : 0;
    // One measurement each for "a", "b" and "c".
    EXPECT_EQ(measuredSoFar, 3);

    table.selectRow({0, 2}, false, TableView::ScrollPosition::none); // "c"
    // Emptied so that the total below covers the second snapshot alone, with rows counted by their
    // new positions.
    measurements.clear();
    // The new item goes in front of "a", giving "new", "a", "b", "c". So "c" moves from row 2 to
    // row 3, and the reloaded "b" is now at row 2.
    snapshot.insertItems({"new"}, "a");
    snapshot.reloadItems({"b"});
    dataSource.apply(snapshot);
    table.layoutIfNeeded();
    EXPECT_EQ(dataSource.itemIdentifier({0, 0}), "new");
    EXPECT_EQ(dataSource.indexPath("c"), (IndexPath{0, 3}));
    EXPECT_EQ(table.rectForRow({0, 3}).height(), heightOfC);
    // The selection moved with its item.
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, 3}));
    ASSERT_NE(table.cellForRow({0, 3}), nullptr);
    EXPECT_TRUE(table.cellForRow({0, 3})->isSelected());
    // Row 2 was the selected position before the change and now holds "b". A table that remembered
    // the position and not the item would still mark it.
    EXPECT_FALSE(table.cellForRow({0, 2})->isSelected());
    // Only the new row and the reloaded one were measured again.
    int total = 0;
    for (const auto &[row, times] : measurements)
        total += times;
    EXPECT_EQ(total, 2);
    EXPECT_EQ(measurements.count(0), 1u); // "new"
    EXPECT_EQ(measurements.count(2), 1u); // "b"

    snapshot.deleteItems({"c"});
    dataSource.apply(snapshot);
    // When the selected item leaves the list, the selection ends and does not pass to a neighbour.
    EXPECT_EQ(table.indexPathForSelectedRow(), std::nullopt);

    EXPECT_EQ(dataSource.itemIdentifier({0, 9}), std::nullopt);
    EXPECT_EQ(dataSource.indexPath("gone"), std::nullopt);
}

TEST(TableView, ScreenshotOfAFewRows)
{
    // Six rows show each of the three heights twice: 1, 2, 3, 1, 2, 3 lines.
    Fixture f(6);
    f.table.resize(360, 260);
    f.table.layoutIfNeeded();
    EXPECT_TRUE(saveScreenshot(&f.table, QStringLiteral("table-rows")));
}

TEST(TableView, ARightClickAsksTheDelegateForTheRowsMenu)
{
    struct MenuDelegate : TableViewDelegate {
        QMenu *contextMenuForRow(TableView &, const IndexPath &path, const QPoint &) override
        {
            asked.append(path.row);
            auto *menu = new QMenu;
            menu->addAction(QStringLiteral("Reply"));
            shown = menu;
            return menu;
        }
        QList<int> asked;
        // Becomes null by itself when the menu is deleted, which lets the test see the deletion
        // without owning the menu.
        QPointer<QMenu> shown;
    } delegate;
    // Created after the delegate, so the table is gone before the delegate it refers to is
    // destroyed.
    Fixture f(20);
    // Only the delegate is replaced; the fixture's numbers go on supplying the rows.
    f.table.setDelegate(&delegate);
    f.table.layoutIfNeeded();
    // The table has not been scrolled, so content and viewport coordinates are the same here and
    // the rectangle can be used for the event directly.
    const QPoint onThird = f.table.rectForRow({0, 3}).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, onThird, f.table.viewport()->mapToGlobal(onThird));
    QCoreApplication::sendEvent(f.table.viewport(), &event);
    EXPECT_EQ(delegate.asked, (QList<int>{3}));
    ASSERT_TRUE(delegate.shown);
    EXPECT_TRUE(delegate.shown->isVisible());
    delegate.shown->close();
    // Deferred deletions normally wait for the event loop; sending them here makes the menu go
    // now, so the pointer can be checked in the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(delegate.shown.isNull());

    // An entry triggered without a click (as an assistive tool does) closes
    // the menu too.
    QCoreApplication::sendEvent(f.table.viewport(), &event);
    ASSERT_TRUE(delegate.shown);
    delegate.shown->actions().first()->trigger();
    EXPECT_FALSE(delegate.shown->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(delegate.shown.isNull());
}

TEST(TableView, RowsOfSeveralSectionsFollowOneAnother)
{
    // Sections of 0, 3 and 2 rows, 30 points each.
    struct Sections : TableViewDataSource {
        int numberOfSections(TableView &) const override { return 3; }
        int numberOfRows(TableView &, int section) const override { return QList<int>{0, 3, 2}.at(section); }
        TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
        {
            auto *cell = static_cast<NumberCell *>(table.dequeueReusableCell("NumberCell", path));
            cell->configure(path.section * 100 + path.row);
            return cell;
        }
    } sections;
    TableView table;
    table.resize(300, 400);
    table.registerCell("NumberCell", [] { return new NumberCell; });
    table.setRowHeight(30);
    table.setDataSource(&sections);
    table.show();
    table.layoutIfNeeded();
    EXPECT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(table.numberOfRows(0), 0);
    // Five rows of 30 take 150 of the 400 available, so all are visible. The empty section 0
    // contributes no path and no gap.
    EXPECT_EQ(table.indexPathsForVisibleRows(), (QList<IndexPath>{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}}));
    // Three rows of section 1 stand above it: 3 * 30 = 90.
    EXPECT_EQ(table.rectForRow({2, 0}), QRect(0, 90, table.viewport()->width(), 30));
    // Height 95 falls into the row covering 90 to 119, the first of section 2.
    EXPECT_EQ(table.indexPathForRow({5, 95}), (IndexPath{2, 0}));
    // The cell's number is section * 100 + row, here 2 * 100 + 1.
    EXPECT_EQ(static_cast<NumberCell *>(table.cellForRow({2, 1}))->row, 201);
    // The content ends after 5 * 30 = 150, so a point at 151 is on no row even though it is inside
    // the table.
    EXPECT_EQ(table.indexPathForRow({5, 151}), std::nullopt);
    EXPECT_EQ(table.cellForRow({0, 0}), nullptr);
}

namespace {

// Posts by identifier in a diffable list; a post's height follows its
// identifier and the text size.
struct PostList {
    enum class Section { main };
    using Snap = Snapshot<Section, int>;
    // Static so that the cell provider, which captures nothing, and the test case that enlarges
    // the text share one value.
    static inline int pointSize = 10;

    explicit PostList(int count)
        : source(&table, [](TableView &view, const IndexPath &path, const int &id) -> TableViewCell * {
              auto *cell = static_cast<NumberCell *>(view.dequeueReusableCell("NumberCell", path));
              // Set on each dequeue, since a reused cell may still have the font of an earlier
              // text size.
              QFont font = cell->label->font();
              font.setPointSize(pointSize);
              cell->label->setFont(font);
              // Here the cell's row is the post's identifier and not its position, so a post keeps
              // its text and its number of lines when it moves: 502 has 502 % 3 + 1 = 2 lines
              // wherever it stands.
              cell->configure(id);
              return cell;
          })
    {
        // One test case leaves this at 20, so each new list starts from 10 again, before any cell
        // is configured.
        pointSize = 10;
        table.resize(400, 600);
        table.registerCell("NumberCell", [] { return new NumberCell; });
        snapshot.appendSections({Section::main});
        QList<int> ids;
        for (int id = 0; id < count; ++id)
            ids << id;
        snapshot.appendItems(ids);
        source.apply(snapshot);
        table.show();
        table.layoutIfNeeded();
    }
    // The first post in sight and where its top is in the viewport.
    std::pair<int, int> place() const
    {
        // Needs at least one visible row. The y is negative when the first row is partly scrolled
        // out, so the pair describes the reader's place to the pixel.
        const IndexPath first = table.indexPathsForVisibleRows().first();
        return {*source.itemIdentifier(first), table.cellForRow(first)->y()};
    }
    // Has to come before source, which is constructed with its address; members are initialised in
    // the order of their declaration.
    TableView table;
    DiffableDataSource<Section, int> source;
    Snap snapshot;
};

} // namespace

TEST(TableView, KeepsTheReadersPlaceAcrossChanges)
{
    struct Case {
        const char *change;
        std::function<void(PostList &)> apply;
        int expectedFirst; // -1: the post that was first
    };
    const Case cases[] = {
        {"a page inserted above",
         [](PostList &list) {
             // The identifiers 1000 to 1019 are unused in a list of 0 to 999. Inserted before post
             // 0, they move post 500 from row 500 to row 520.
             QList<int> page;
             for (int id = 1000; id < 1020; ++id)
                 page << id;
             list.snapshot.insertItems(page, 0);
             list.source.apply(list.snapshot);
         },
         -1},
        {"rows removed above",
         [](PostList &list) {
             // All five stand above post 500, which moves up to row 495 while its place on the
             // screen must stay the same.
             list.snapshot.deleteItems({3, 4, 5, 100, 200});
             list.source.apply(list.snapshot);
         },
         -1},
        {"a plain reload", [](PostList &list) { list.table.reloadData(); }, -1},
        {"a narrower window", [](PostList &list) { list.table.resize(250, 600); }, -1},
        {"a larger text size",
         [](PostList &list) {
             // Cells dequeued from now on read this value, while those already on screen are given
             // the larger font in the loop below. The notification then tells the table that the
             // heights it has kept are out of date.
             PostList::pointSize = 20;
             for (TableViewCell *cell : list.table.visibleCells()) {
                 auto *label = static_cast<NumberCell *>(cell)->label;
                 QFont font = label->font();
                 font.setPointSize(PostList::pointSize);
                 label->setFont(font);
             }
             NotificationCenter::defaultCenter().post(TableView::textSizeDidChangeNotification);
             // Delivers what the font changes and the notification have queued, so that the table
             // is up to date before its place is compared.
             QCoreApplication::sendPostedEvents();
         },
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        // A new list for each case, so no change builds on the one before.
        PostList list(1000);
        list.table.scrollToRow({0, 500}, TableView::ScrollPosition::top, false);
        // Stops 7 pixels into post 500, whose top is then at -7. A table that merely brought the
        // same row back to the top edge would return 0 and fail.
        list.table.setContentOffset(list.table.contentOffset() + 7);
        const auto [first, y] = list.place();
        ASSERT_EQ(y, -7);
        c.apply(list);
        list.table.layoutIfNeeded();
        EXPECT_EQ(list.place(), std::make_pair(first, y));
        // Every row in sight has the height its contents ask for.
        for (TableViewCell *cell : list.table.visibleCells())
            EXPECT_EQ(cell->height(), cell->sizeHint().height()) << static_cast<NumberCell *>(cell)->row;
        // Scrolling back up measures rows above without moving the screen.
        const int shown = list.place().first;
        // The position is taken again after the change, and the post is looked up by identifier
        // below, because its row number may be different now.
        const int cellY = list.place().second;
        list.table.setContentOffset(list.table.contentOffset() - 3);
        EXPECT_EQ(list.table.cellForRow(*list.source.indexPath(shown))->y(), cellY + 3);
    }
}

TEST(TableView, WhenTheFirstVisibleRowGoesTheNextOneTakesItsPlace)
{
    PostList list(1000);
    list.table.scrollToRow({0, 500}, TableView::ScrollPosition::top, false);
    // Post 500 stands exactly at the top and goes together with 501, so 502 is the nearest one
    // left and must take over at y = 0.
    list.snapshot.deleteItems({500, 501});
    list.source.apply(list.snapshot);
    list.table.layoutIfNeeded();
    EXPECT_EQ(list.place(), std::make_pair(502, 0));
}

TEST(TableView, TheKeyboardMovesACurrentRowSelectsItAndOpensItsMenu)
{
    // Derives from Numbers so that one object is data source and delegate, and adds the menu that
    // the keyboard asks for.
    struct MenuDelegate : Numbers {
        using Numbers::Numbers;
        QMenu *contextMenuForRow(TableView &, const IndexPath &path, const QPoint &) override
        {
            asked.append(path.row);
            auto *menu = new QMenu;
            menu->addAction(QStringLiteral("Reply"));
            shown = menu;
            return menu;
        }
        QList<int> asked;
        QPointer<QMenu> shown;
    };
    // Declared before the table so that it outlives it.
    MenuDelegate rows(200);
    TableView table;
    table.resize(400, 600);
    table.registerCell("NumberCell", [] { return new NumberCell; });
    table.setDelegate(&rows);
    table.setDataSource(&rows);
    table.show();
    table.layoutIfNeeded();
    table.setFocus();
    QApplication::setActiveWindow(&table);
    // Gives -1 while there is no current row.
    auto current = [&] { return table.currentRow() ? table.currentRow()->row : -1; };

    struct Step {
        Qt::Key key;
        int expected;
    };
    // Each step builds on the one before. The first Down starts with no current row and lands on
    // row 0 and not on row 1; End goes to 199, the last of 200 rows.
    const Step steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1},  {Qt::Key_Down, 2},
                          {Qt::Key_Up, 1},   {Qt::Key_End, 199}, {Qt::Key_Home, 0}};
    for (const Step &step : steps) {
        QTest::keyClick(&table, step.key);
        EXPECT_EQ(current(), step.expected) << step.key;
    }
    // A page moves by about a screenful, and the row stays in sight.
    QTest::keyClick(&table, Qt::Key_PageDown);
    const int paged = current();
    EXPECT_GT(paged, 5);
    EXPECT_TRUE(table.indexPathsForVisibleRows().contains(IndexPath{0, paged}));
    // Thirty more rows take the current row beyond what was on the screen, so the table has to
    // scroll along; the check below asks for the whole cell inside the viewport.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(current(), paged + 30);
    ASSERT_NE(table.cellForRow({0, current()}), nullptr);
    const QRect shown = table.cellForRow({0, current()})->geometry();
    EXPECT_TRUE(table.viewport()->rect().contains(shown)) << shown.y();
    auto *frame = table.viewport()->findChild<QWidget *>("currentRowFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    // The frame is a child of the viewport, as its lookup shows, so its geometry can be compared
    // with the cell's as it is.
    EXPECT_EQ(frame->geometry(), shown);

    QSignalSpy selected(&table, &TableView::rowSelected);
    QTest::keyClick(&table, Qt::Key_Return);
    // A single entry here also shows that moving with the arrow and page keys selected nothing:
    // Return made the first selection.
    EXPECT_EQ(rows.selected, (QList<int>{current()}));
    EXPECT_EQ(selected.size(), 1);
    EXPECT_EQ(table.indexPathForSelectedRow(), (IndexPath{0, current()}));

    // Takes the current row away from the selected one, so the menu keys below must follow the
    // current row and not the selection.
    QTest::keyClick(&table, Qt::Key_Up);
    QTest::keyClick(&table, Qt::Key_Menu);
    QTest::keyClick(&table, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(rows.asked, (QList<int>{current(), current()}));
    ASSERT_TRUE(rows.shown);
    rows.shown->close();

    // A tap moves the current row too.
    const int below = current() + 1;
    // The click needs viewport coordinates, and the table is scrolled by now, so the content
    // offset is taken off the row's content position.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                      table.rectForRow({0, below}).center() - QPoint(0, table.contentOffset()));
    EXPECT_EQ(current(), below);
}

TEST(TableView, IsAnnouncedAsAListOfNamedFocusableRows)
{
    Fixture f(100);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&f.table);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    const int visible = int(f.table.visibleCells().size());
    // The list offers the visible cells as children and not all 100 rows.
    ASSERT_EQ(list->childCount(), visible);
    QAccessibleInterface *third = list->child(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->role(), QAccessible::ListItem);
    EXPECT_EQ(third->text(QAccessible::Name), "Row 2, line 1\nRow 2, line 2\nRow 2, line 3");
    EXPECT_TRUE(third->state().focusable);
    EXPECT_EQ(third->parent(), list);
    EXPECT_EQ(list->indexOfChild(third), 2);

    f.table.setFocus();
    QApplication::setActiveWindow(&f.table);
    // With the table focused, the current row is what counts as focused to an assistive tool.
    // Selection is a separate state, set further down.
    f.table.setCurrentRow({0, 2});
    EXPECT_TRUE(third->state().focused);
    EXPECT_EQ(list->focusChild(), third);
    f.table.selectRow({0, 2}, false, TableView::ScrollPosition::none);
    EXPECT_TRUE(third->state().selected);
}

// A screen reader that moves to a row and focuses it leaves the keyboard
// on that row: the menu key then opens that row's menu.
TEST(TableView, ARowFocusedByAnAssistiveToolBecomesTheCurrentRow)
{
    struct MenuDelegate : Numbers {
        using Numbers::Numbers;
        QMenu *contextMenuForRow(TableView &, const IndexPath &path, const QPoint &) override
        {
            asked.append(path.row);
            // No menu is needed: the test only wants to know which row was asked for.
            return nullptr;
        }
        QList<int> asked;
    };
    MenuDelegate rows(100);
    QWidget other;
    auto *layout = new QVBoxLayout(&other);
    auto *button = new QPushButton(QStringLiteral("Elsewhere"));
    // The layout hands the table over to the window, which deletes it. The delegate is declared
    // before the window and so is still there at that time.
    TableView *table = new TableView;
    layout->addWidget(button);
    layout->addWidget(table);
    table->registerCell("NumberCell", [] { return new NumberCell; });
    table->setDelegate(&rows);
    table->setDataSource(&rows);
    other.resize(400, 600);
    other.show();
    QApplication::setActiveWindow(&other);
    // The focus starts elsewhere, so hasFocus() further down can become true through the row's
    // action alone.
    button->setFocus();
    table->layoutIfNeeded();

    QAccessibleInterface *fourth = QAccessible::queryAccessibleInterface(table->cellForRow({0, 3}));
    ASSERT_NE(fourth, nullptr);
    QAccessibleActionInterface *actions = fourth->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    // Focusing a row has to do two things at once: give the table the keyboard focus and make row
    // 3 current. Without the second, the menu key below would not ask for row 3.
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(table->hasFocus());
    ASSERT_TRUE(table->currentRow());
    EXPECT_EQ(table->currentRow()->row, 3);
    EXPECT_TRUE(fourth->state().focused);
    QTest::keyClick(table, Qt::Key_Menu);
    EXPECT_EQ(rows.asked, (QList<int>{3}));
}
