/*
 * Checks that the button follows the preferred text size, both its font and its own size, with and
 * without a layout around it. The text size is shared by the whole process, so each test sets a
 * known category first and restores it at the end.
 */
#include "TepoUIKit/View/FakeTableCellButton.h"

#include "TepoKit/Model/Font.h"
#include "TepoKit/Model/PreferredTextSize.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

// Restoring in a destructor also covers a test that leaves early, so later tests start from the
// large category.
struct RestoreTextSize {
    ~RestoreTextSize() { PreferredTextSize::setCategory(ContentSizeCategory::large); }
};

TEST(FakeTableCellButton, TitleAndSizeFollowTheTextSize)
{
    RestoreTextSize restore;
    PreferredTextSize::setCategory(ContentSizeCategory::large);
    // With no layout to size it, this button must resize itself when the text grows. The second
    // one gets its size from its layout.
    FakeTableCellButton free(QStringLiteral("Insert"));
    free.adjustSize();
    QWidget holder;
    auto *inLayout = new FakeTableCellButton(QStringLiteral("Insert"), &holder);
    (new QVBoxLayout(&holder))->addWidget(inLayout);
    holder.show();

    EXPECT_EQ(free.font().pointSizeF(), Font().body().pointSizeF());
    const QSize before = free.size();
    const qreal pointsBefore = free.font().pointSizeF();

    PreferredTextSize::setCategory(ContentSizeCategory::accessibilityLarge);
    EXPECT_GT(free.font().pointSizeF(), pointsBefore);
    EXPECT_EQ(free.font().pointSizeF(), Font().body().pointSizeF());
    EXPECT_GT(free.height(), before.height());
    EXPECT_GT(free.width(), before.width());
    EXPECT_EQ(free.size(), free.sizeHint());
    EXPECT_EQ(inLayout->font().pointSizeF(), free.font().pointSizeF());
    // Qt posts layout requests as events, so the new height is there after they have been
    // processed.
    QApplication::processEvents();
    EXPECT_GE(inLayout->height(), inLayout->sizeHint().height());

    PreferredTextSize::setCategory(ContentSizeCategory::small);
    EXPECT_LT(free.height(), before.height());
}

TEST(FakeTableCellButton, AChangeAnnouncedOffTheMainThreadIsAppliedOnIt)
{
    RestoreTextSize restore;
    PreferredTextSize::setCategory(ContentSizeCategory::large);
    FakeTableCellButton button(QStringLiteral("Insert"));
    const qreal before = button.font().pointSizeF();

    std::unique_ptr<QThread> thread(
        QThread::create([] { PreferredTextSize::setCategory(ContentSizeCategory::extraLarge); }));
    thread->start();
    thread->wait();
    // The other thread has finished, yet the font is unchanged: the update waits in the main
    // thread's event queue until the next line runs it.
    EXPECT_EQ(button.font().pointSizeF(), before);
    QApplication::processEvents();
    EXPECT_GT(button.font().pointSizeF(), before);
}

} // namespace
