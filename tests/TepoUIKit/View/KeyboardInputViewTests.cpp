/*
 * Checks the keyboard bar as the result of three inputs, text, image count and upload state, which
 * update() takes together. A table of idle cases covers the Post button and the character counter.
 * Two further tests look at a bar before its first update() and at the way from uploading back to
 * idle. Each test makes and owns its own bar, so no state passes between them.
 */
#include "TepoUIKit/View/KeyboardInputView.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct BarCase {
    const char *name;
    QString text;
    int images;
    bool postEnabled;
    QString counter;
};

// GoogleTest finds this through the argument's namespace and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const BarCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyboardInputViewIdle : public ::testing::TestWithParam<BarCase> {};

TEST_P(KeyboardInputViewIdle, PostFollowsTextAndImagesAndCounterCountsWhatPeopleSee)
{
    const BarCase &c = GetParam();
    std::unique_ptr<KeyboardInputView> bar(KeyboardInputView::instantiate());
    bar->update(c.text, c.images, ImageState::idle());

    EXPECT_EQ(bar->postButton()->isEnabled(), c.postEnabled);
    EXPECT_TRUE(bar->imageButton()->isEnabled());
    EXPECT_TRUE(bar->linkButton()->isEnabled());
    EXPECT_EQ(bar->characterCountLabel()->text(), c.counter);
    // The bar is never shown here, so isVisible() would be false for its children whatever their
    // state; isHidden() tells which ones were really hidden.
    EXPECT_TRUE(bar->cancelButton()->isHidden());
    EXPECT_TRUE(bar->progressView()->isHidden());
    EXPECT_EQ(bar->text(), std::optional<QString>(c.text));
}

// An image alone enables Post, and empty text gives an empty counter rather than "0c". In the flag
// case, the two flag symbols count as one, the space as one and the e with its accent as one,
// giving "3c". The case names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardInputViewIdle,
    ::testing::Values(
        BarCase{"emptyNoImages", QString(), 0, false, QString()},
        BarCase{"emptyOneImage", QString(), 1, true, QString()},
        BarCase{"fiveCharacters", QStringLiteral("hello"), 0, true, QStringLiteral("5c")},
        BarCase{"blankIsText", QStringLiteral(" "), 0, true, QStringLiteral("1c")},
        // A thumbs-up with a skin tone is one character though four UTF-16 units.
        BarCase{"skinTone", QStringLiteral("\U0001F44D\U0001F3FD"), 0, true, QStringLiteral("1c")},
        BarCase{"flagAndCombiningMark", QStringLiteral("\U0001F1E9\U0001F1EA e\u0301"), 0, true, QStringLiteral("3c")},
        BarCase{"familyJoinedByZeroWidthJoiners", QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467!"), 2,
                true, QStringLiteral("2c")},
        BarCase{"lineBreakPair", QStringLiteral("a\r\nb"), 0, true, QStringLiteral("3c")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KeyboardInputView, StartsIdleWithNoTextAndTitlesFromTheStringTable)
{
    std::unique_ptr<KeyboardInputView> bar(KeyboardInputView::instantiate());
    EXPECT_EQ(bar->text(), std::optional<QString>(QString()));
    EXPECT_EQ(bar->characterCountLabel()->text(), QString());
    EXPECT_FALSE(bar->postButton()->isEnabled());
    EXPECT_TRUE(bar->cancelButton()->isHidden());
    EXPECT_TRUE(bar->progressView()->isHidden());
    EXPECT_EQ(bar->linkButton()->text(), QStringLiteral("Link"));
    EXPECT_EQ(bar->imageButton()->text(), QStringLiteral("Image"));
    EXPECT_EQ(bar->postButton()->text(), QStringLiteral("Post"));
    EXPECT_FALSE(bar->cancelButton()->accessibleName().isEmpty());
    // Getting the key itself back would mean that the string table had no entry for it.
    EXPECT_NE(bar->cancelButton()->accessibleName(), QStringLiteral("KEYBOARDINPUTVIEW_CANCELBUTTON_TITLE"));
}

TEST(KeyboardInputView, UploadingDisablesPostAndImageAndShowsProgressUntilIdleAgain)
{
    std::unique_ptr<KeyboardInputView> bar(KeyboardInputView::instantiate());
    // isVisible() is true only if the parent is visible as well, so the bar has to be on screen.
    bar->show();
    bar->update(QStringLiteral("with text"), 1, ImageState::uploading(0.4f));

    EXPECT_FALSE(bar->postButton()->isEnabled());
    EXPECT_FALSE(bar->imageButton()->isEnabled());
    EXPECT_TRUE(bar->cancelButton()->isVisible());
    EXPECT_TRUE(bar->cancelButton()->isEnabled());
    EXPECT_TRUE(bar->progressView()->isVisible());
    const QProgressBar *progress = bar->progressView();
    // Measured as a share of the bar's own range, so the test does not fix that range: 40 of 0 to
    // 100 gives 0.4.
    EXPECT_DOUBLE_EQ(double(progress->value() - progress->minimum()) / (progress->maximum() - progress->minimum()),
                     0.4);
    EXPECT_EQ(bar->characterCountLabel()->text(), QStringLiteral("9c"));

    bar->update(QStringLiteral("with text"), 1, ImageState::uploading(1.0f));
    EXPECT_EQ(progress->value(), progress->maximum());

    // Text and image count stay the same, so the state alone brings Post back.
    bar->update(QStringLiteral("with text"), 1, ImageState::idle());
    EXPECT_TRUE(bar->postButton()->isEnabled());
    EXPECT_TRUE(bar->imageButton()->isEnabled());
    EXPECT_FALSE(bar->cancelButton()->isVisible());
    EXPECT_FALSE(bar->progressView()->isVisible());
}

} // namespace
