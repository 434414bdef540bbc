/*
 * Checks how a dropdown title view lays out, dims and shortens its content, and how a load-more
 * row passes on its button's press. The configure cases are a table run through one parameterised
 * test. Sizes for the shrinking test are derived from font metrics, so they hold for whatever font
 * is installed. Views are shown as well as configured, since Qt reports a child as visible only
 * when its window is.
 */
#include "External/DropdownTitleView/DropdownTitleView.h"
#include "Platform/UI/ViewState.h"
#include "Tepo/ViewController/LoadMoreTableViewCell.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The first four fields are passed to configure; the last two are what the view must then show and
// announce.
struct ConfigureCase {
    QString title;
    std::optional<QString> subtitle;
    bool chevron;
    std::optional<QString> accessibilityLabel;
    bool subtitleShown;
    QString accessibleName;
};

class DropdownTitleConfigure : public ::testing::TestWithParam<ConfigureCase> {};

TEST_P(DropdownTitleConfigure, ShowsWhatItWasGiven)
{
    const ConfigureCase &c = GetParam();
    DropdownTitleView view;
    view.resize(300, 44);
    view.show();
    view.configure(c.title, c.subtitle, c.chevron, c.accessibilityLabel, QStringLiteral("Opens the categories"));
    EXPECT_EQ(view.titleLabel()->text(), c.title);
    EXPECT_EQ(view.subtitleLabel()->isVisible(), c.subtitleShown);
    EXPECT_EQ(view.chevron()->isVisible(), c.chevron);
    EXPECT_EQ(view.accessibleName(), c.accessibleName);
    EXPECT_EQ(view.accessibleDescription(), "Opens the categories");
    // The content stays centred whether the subtitle and the chevron show or not.
    QWidget *content = view.titleLabel()->parentWidget()->parentWidget();
    // Geometry is relative to the parent, so this assumes the content sits directly in the view.
    // Centres are whole pixels (a width of 300 has its centre at 149), hence the tolerance of one.
    EXPECT_NEAR(content->geometry().center().x(), view.rect().center().x(), 1);
    EXPECT_NEAR(content->geometry().center().y(), view.rect().center().y(), 1);
}

// The title serves as the accessible name unless a label is given: the third case passes
// "Discover, categories" and gets that instead. It also passes no subtitle, which hides the
// subtitle label.
INSTANTIATE_TEST_SUITE_P(
    , DropdownTitleConfigure,
    ::testing::Values(ConfigureCase{"Discover", QString("Choose a category"), true, std::nullopt, true, "Discover"},
                      ConfigureCase{"Discover", QString(""), true, std::nullopt, false, "Discover"},
                      ConfigureCase{"Discover", std::nullopt, false, QString("Discover, categories"), false,
                                    "Discover, categories"}));

TEST(DropdownTitleView, PressingDimsTheContentUntilReleasedAndClicks)
{
    DropdownTitleView view;
    view.resize(200, 44);
    view.show();
    view.configure("Discover", QString("Choose a category"));
    QSignalSpy clicked(&view, &DropdownTitleView::clicked);
    // Press and release are sent separately, so the dimmed state can be read in between; a single
    // mouseClick would already have restored it.
    QTest::mousePress(&view, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(ViewState::alpha(view.titleLabel()), 0.5);
    EXPECT_DOUBLE_EQ(ViewState::alpha(view.subtitleLabel()), 0.5);
    EXPECT_DOUBLE_EQ(ViewState::alpha(view.chevron()), 0.5);
    QTest::mouseRelease(&view, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(ViewState::alpha(view.titleLabel()), 1.0);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(DropdownTitleView, ALongTitleShrinksToThreeQuartersThenLosesItsStart)
{
    DropdownTitleView view;
    const QString title = "Discover - the gardens and allotments of the northern coast";
    view.configure(title);
    // The full size and the text's natural width are taken before the view is sized, as the
    // baseline for both steps below.
    const qreal full = view.titleFont().pointSizeF();
    const int natural = QFontMetrics(view.titleFont()).horizontalAdvance(title);

    // Nine tenths lies between three quarters and the full width, so a smaller font alone is
    // enough. A natural width of 400 gives a view of 376.
    view.resize(natural * 9 / 10 + 16, 44); // a little short: the font shrinks, all of the text shows
    view.show();
    EXPECT_LT(view.titleLabel()->font().pointSizeF(), full);
    EXPECT_GE(view.titleLabel()->font().pointSizeF(), full * 0.75 - 0.01);
    EXPECT_EQ(view.titleLabel()->text(), title);

    // At three quarters a text of 400 still needs about 300, but the view is now 133 wide, so the
    // font stops at its lower limit and text has to go.
    view.resize(natural / 3, 44); // far too short: three quarters, and the start is cut
    EXPECT_NEAR(view.titleLabel()->font().pointSizeF(), full * 0.75, 0.01);
    // U+2026 is the ellipsis; it stands at the front, and the end of the title survives.
    EXPECT_TRUE(view.titleLabel()->text().startsWith(QChar(0x2026)));
    EXPECT_TRUE(view.titleLabel()->text().endsWith("coast"));
}

TEST(LoadMoreTableViewCell, ItsButtonRunsTheClosureWhenOneIsSet)
{
    // The test takes ownership of the cell that fromNib returns.
    std::unique_ptr<LoadMoreTableViewCell> cell(LoadMoreTableViewCell::fromNib());
    QTest::mouseClick(cell->loadMoreButton(), Qt::LeftButton); // no closure: nothing
    int presses = 0;
    cell->didPressLoadMore = [&] { ++presses; };
    cell->prepareForReuse(); // reuse keeps the closure
    QTest::mouseClick(cell->loadMoreButton(), Qt::LeftButton);
    // One, not two: the click made before the closure was set is not delivered later, and the one
    // after prepareForReuse still counts.
    EXPECT_EQ(presses, 1);
    // A screen reader reads the row by its button's title.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(cell.get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(QAccessible::Name), cell->loadMoreButton()->text());
    // Without this, two empty texts would satisfy the comparison above.
    EXPECT_FALSE(row->text(QAccessible::Name).isEmpty());
}

} // namespace
