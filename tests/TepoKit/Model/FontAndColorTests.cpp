/*
 * Checks fonts, text size, colours and the colour catalogue, most of which depend on state shared
 * by the whole application. Setting a size category changes the fonts asked for afterwards, stores
 * the choice in the user defaults and posts a notification; setting the application palette
 * switches the colours between light and dark. That state outlives a test, so the tests that
 * change it also put it back. The catalogue stands apart: it is parsed from JSON text into pairs
 * of a light and a dark colour.
 */
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/ColorCatalogue.h"
#include "TepoKit/Model/Font.h"
#include "TepoKit/Model/PreferredTextSize.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

namespace {

// Restores the default text size when a test ends.
struct TextSizeScope {
    // Sets large whatever the category was before, and does so even when a failed ASSERT leaves
    // the test early. The font sizes at the start of the next test rely on it.
    ~TextSizeScope() { PreferredTextSize::setCategory(ContentSizeCategory::large); }
};

} // namespace

TEST(Font, SizesFollowThePreferredTextSize)
{
    TextSizeScope scope;
    const Font font;
    struct Expected {
        QFont font;
        qreal size;
        QFont::Weight weight;
        bool italic;
    };
    // These sizes belong to the large category, at which the body text scale is 1.0.
    const Expected atDefault[] = {
        {font.body(), 16, QFont::Normal, false},      {font.boldBody(), 16, QFont::Bold, false},
        {font.italicBody(), 16, QFont::Normal, true}, {font.name(), 17, QFont::DemiBold, false},
        {font.username(), 14, QFont::Medium, false},  {font.time(), 11, QFont::Normal, false},
        {font.loading(), 15, QFont::Bold, false},
    };
    for (const Expected &e : atDefault) {
        EXPECT_DOUBLE_EQ(e.font.pointSizeF(), e.size);
        EXPECT_EQ(e.font.weight(), e.weight);
        EXPECT_EQ(e.font.italic(), e.italic);
    }

    // The same Font object is used throughout, so its methods must look up the category on each
    // call. Only the direction of the change is checked, which leaves the scale factors free to
    // change.
    PreferredTextSize::setCategory(ContentSizeCategory::accessibilityExtraExtraExtraLarge);
    EXPECT_GT(font.body().pointSizeF(), 16);
    EXPECT_GT(font.name().pointSizeF(), 17);
    PreferredTextSize::setCategory(ContentSizeCategory::extraSmall);
    EXPECT_LT(font.body().pointSizeF(), 16);
}

TEST(PreferredTextSize, ChangePostsNotificationAndIsStored)
{
    TextSizeScope scope;
    QStringList posted;
    // The list is read right after setCategory with no event loop in between, so the observer has
    // to be called before setCategory returns.
    auto token = NotificationCenter::defaultCenter().addObserver(
        PreferredTextSize::notificationName, {},
        [&](const Notification &n) { posted << n.userInfo.value(QStringLiteral("category")).toString(); });

    PreferredTextSize::setCategory(ContentSizeCategory::extraLarge);
    PreferredTextSize::setCategory(ContentSizeCategory::extraLarge); // unchanged: no second notification
    EXPECT_EQ(posted, QStringList{QStringLiteral("extraLarge")});
    EXPECT_EQ(PreferredTextSize::category(), ContentSizeCategory::extraLarge);
    EXPECT_EQ(UserDefaults::standard().string(PreferredTextSize::settingKey), QStringLiteral("extraLarge"));

    // Goes through the categories by number, which needs them to start at 0, have no gaps and end
    // with this one. A category added after it would need a new upper bound here.
    for (int i = 0; i <= int(ContentSizeCategory::accessibilityExtraExtraExtraLarge); ++i) {
        const auto category = ContentSizeCategory(i);
        EXPECT_EQ(PreferredTextSize::fromName(PreferredTextSize::name(category)), category);
    }
    EXPECT_FALSE(PreferredTextSize::fromName(QStringLiteral("huge")));
    EXPECT_DOUBLE_EQ(PreferredTextSize::scale(PreferredTextSize::TextStyle::body, ContentSizeCategory::large), 1.0);
}

TEST(Color, NamedColoursAreMadeOnceAndFollowTheAppearance)
{
    // Compares addresses, not colours: both calls must refer to one object.
    EXPECT_EQ(&Color::main(), &Color::main());
    for (const QColor *color : {&Color::main(), &Color::accentLight(), &Color::accentSuperLight(), &Color::accent(),
                                &Color::yellow(), &Color::accentDark()})
        EXPECT_TRUE(color->isValid());
    // This stops the test before the dereference below, and before the palette is changed, so an
    // early end leaves nothing to restore.
    ASSERT_TRUE(Color::buttonColor());
    EXPECT_LT(Color::buttonColor()->alpha(), 255);
    EXPECT_TRUE(Color::successColor());

    const QPalette original = QGuiApplication::palette();
    // A copy rather than a reference, so that the palette change cannot alter the value compared
    // against.
    const QColor light = Color::main();
    QPalette dark = original;
    // Window and Text are the only roles changed, so the dark appearance has to be recognised from
    // one or both of them.
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(Color::isDarkAppearance());
    EXPECT_NE(Color::main(), light);
    EXPECT_EQ(Color::textColor(), QColor(235, 235, 235));
    QGuiApplication::setPalette(original);
    EXPECT_EQ(Color::main(), light);
}

TEST(ColorCatalogue, ReadsPairsAndSkipsIncompleteEntries)
{
    // With eight hex digits QColor reads the alpha first, so "#80ffffff" is white with alpha 0x80.
    // An entry that lacks one side, or has a side that is no colour, is dropped whole; no half
    // pair is kept.
    const ColorCatalogue catalogue = ColorCatalogue::fromJson(R"({
        "main": {"light": "#102030", "dark": "#405060"},
        "success": {"light": "#80ffffff", "dark": "#40000000"},
        "halfDone": {"light": "#102030"},
        "broken": {"light": "red-ish", "dark": "#000000"}
    })");
    const auto main = catalogue.color(QStringLiteral("main"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->resolved(false), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(main->resolved(true), QColor(0x40, 0x50, 0x60));
    EXPECT_EQ(catalogue.color(QStringLiteral("success"))->light.alpha(), 0x80);
    EXPECT_FALSE(catalogue.color(QStringLiteral("whiteTransparent")));
    EXPECT_FALSE(catalogue.color(QStringLiteral("halfDone")));
    EXPECT_FALSE(catalogue.color(QStringLiteral("broken")));
    // Text that is not JSON gives a catalogue without entries, so lookups simply find nothing.
    EXPECT_FALSE(ColorCatalogue::fromJson("not json").color(QStringLiteral("main")));
}
