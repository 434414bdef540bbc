/*
 * Checks that a view class is registered, built and dequeued under its own name, for tables and
 * collection views alike. The small classes at the top supply the cases: one with a factory, one
 * that inherits it, one in a namespace and some that serve as the wrong type. The first test looks
 * at identifiers and nibs alone, the second registers before it dequeues, and the last expects the
 * program to die when registration and request do not match.
 */
#include "External/Dequeueable/CollectionViewDequeueable.h"
#include "External/Dequeueable/TableViewDequeueable.h"

#include <gtest/gtest.h>

namespace {

// Built from its nib, which names the view it builds.
class ReplyCell : public TableViewCell {
public:
    // The object name marks the factory's work: a cell made by the plain constructor lacks it. The
    // caller owns the result.
    static ReplyCell *fromNib()
    {
        auto *cell = new ReplyCell;
        cell->setObjectName(QStringLiteral("built by the nib"));
        return cell;
    }
};
// A subclass without any declarations of its own.
class LongReplyCell : public ReplyCell {};
class OtherCell : public TableViewCell {};
class SectionHeader : public TableViewHeaderFooterView {};
class Tile : public CollectionViewCell {};
class OtherTile : public CollectionViewCell {};

namespace Inner {
// Lives in a namespace to show that the identifier leaves the qualifier out.
class NestedCell : public TableViewCell {};
} // namespace Inner

class DequeueableDeathTest : public ::testing::Test {
protected:
    // This style starts the test binary afresh for each death test instead of going on in a forked
    // copy, which matters when other threads may be running.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

TEST(Dequeueable, EachClassIsNamedAndBuiltAfterItself)
{
    EXPECT_EQ(Reusable<ReplyCell>::reuseIdentifier(), "ReplyCell");
    EXPECT_EQ(NibReusable<LongReplyCell>::reuseIdentifier(), "LongReplyCell");
    EXPECT_EQ(Reusable<Inner::NestedCell>::reuseIdentifier(), "NestedCell");
    EXPECT_EQ(NibView<ReplyCell>::nib().name(), "ReplyCell");
    // The tests take ownership here, as no table holds these views.
    std::unique_ptr<QWidget> built(NibView<ReplyCell>::nib().instantiate());
    EXPECT_EQ(built->objectName(), "built by the nib");
    // Without a factory of its own a class is built by its constructor.
    std::unique_ptr<QWidget> plain(NibView<LongReplyCell>::nib().instantiate());
    // The inherited factory would have built a plain ReplyCell, for which this cast gives null.
    EXPECT_NE(dynamic_cast<LongReplyCell *>(plain.get()), nullptr);
}

TEST(Dequeueable, RegisteredClassesDequeueAsThemselves)
{
    TableView table;
    // Base and subclass are registered side by side, and each must come back under its own
    // identifier.
    registerCellType<ReplyCell>(table);
    registerCellType<LongReplyCell>(table);
    registerHeaderFooterViewType<SectionHeader>(table);
    ReplyCell *reply = dequeueCell<ReplyCell>(table, {0, 0});
    EXPECT_EQ(reply->objectName(), "built by the nib");
    EXPECT_EQ(reply->reuseIdentifier(), "ReplyCell");
    LongReplyCell *longReply = dequeueCell<LongReplyCell>(table, {0, 1});
    EXPECT_EQ(longReply->reuseIdentifier(), "LongReplyCell");
    EXPECT_NE(dequeueHeaderFooterView<SectionHeader>(table), nullptr);

    CollectionView strip;
    registerCellType<Tile>(strip);
    EXPECT_EQ(dequeueCell<Tile>(strip, {0, 0})->reuseIdentifier(), "Tile");
}

TEST_F(DequeueableDeathTest, MismatchedRegistrationsStopTheProgram)
{
    // The identifier is the right one, but the registered factory builds another class, so the
    // lookup succeeds and the type does not fit. The block runs in a child process and leaves
    // nothing behind.
    EXPECT_DEATH(
        {
            TableView table;
            table.registerCell("OtherCell", [] { return new ReplyCell; });
            dequeueCell<OtherCell>(table, {0, 0});
        },
        "Could not dequeue Cell of type OtherCell");
    // A subclass must be registered itself.
    EXPECT_DEATH(
        {
            TableView table;
            registerCellType<ReplyCell>(table);
            dequeueCell<LongReplyCell>(table, {0, 0});
        },
        "Could not dequeue Cell of type LongReplyCell");
    // Nothing is registered at all in this table.
    EXPECT_DEATH(
        {
            TableView table;
            dequeueHeaderFooterView<SectionHeader>(table);
        },
        "Could not dequeue HeaderFooterView of type SectionHeader");
    // The collection view's counterpart of the first case: right identifier, wrong class.
    EXPECT_DEATH(
        {
            CollectionView strip;
            strip.registerCell("OtherTile", [] { return new Tile; });
            dequeueCell<OtherTile>(strip, {0, 0});
        },
        "Could not dequeue Cell of type OtherTile");
}
