/*
 * Pins down the symbol catalogue by comparing two views of it: the enumerators with their raw
 * values, and the macro list that pairs each identifier with its name. The tests check the order
 * and spelling of the raw values, the rule that turns a name into an identifier, and the exact
 * lookup from text back to a symbol. The last one asks for images and expects either a drawable
 * icon or an empty optional.
 */
#include "TepoKit/ViewModel/Symbol.h"

#include "Platform/Core/DrawingIconEngine.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace {

struct Case {
    QString identifier;
    QString name;
};

// Expands the catalogue macro with a local two-argument macro. Stringizing the identifier keeps
// the enumerator's spelling, which could not be read from a Symbol value at run time.
std::vector<Case> declaredCases()
{
    return {
#define TEPO_SYMBOL_TEST_CASE(identifier, name) {QStringLiteral(#identifier), QStringLiteral(name)},
        TEPO_SYMBOL_CASES(TEPO_SYMBOL_TEST_CASE)
#undef TEPO_SYMBOL_TEST_CASE
    };
}

QStringList rawValues(std::span<const Symbol> symbols)
{
    QStringList names;
    for (Symbol symbol : symbols)
        names << Symbols::rawValue(symbol);
    return names;
}

} // namespace

TEST(Symbol, CatalogueHasItsFixedStartEndAndSize)
{
    const QStringList names = rawValues(Symbols::allCases());
    // Adding or removing a symbol means changing this count too.
    ASSERT_EQ(names.size(), 1328);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "names are distinct";

    // The expected start holds 57 names: these 4, then 26 letters with 2 forms each (a.circle,
    // a.circle.fill, b.circle and so on), then dollarsign.circle. Order matters, since whole lists
    // are compared.
    QStringList start{"circle", "circle.fill", "circle.lefthalf.fill", "circle.righthalf.fill"};
    for (char letter = 'a'; letter <= 'z'; ++letter)
        start << QStringLiteral("%1.circle").arg(letter) << QStringLiteral("%1.circle.fill").arg(letter);
    start << "dollarsign.circle";
    EXPECT_EQ(names.mid(0, start.size()), start);

    const QStringList end{"grid.circle",   "grid.circle.fill", "burn",        "scribble",   "lasso",
                          "recordingtape", "eyeglasses",       "battery.100", "battery.25", "battery.0"};
    EXPECT_EQ(names.mid(names.size() - end.size()), end);

    const QRegularExpression allowed(QStringLiteral("^[a-z0-9.]{1,54}$"));
    qsizetype longest = 0;
    for (const QString &name : names) {
        EXPECT_TRUE(allowed.match(name).hasMatch()) << name.toStdString();
        longest = std::max(longest, name.size());
        // Only one name may start with a digit, because a C++ identifier cannot and each such name
        // needs its own exception to the naming rule.
        if (name.front().isDigit()) {
            EXPECT_EQ(name, "1.magnifyingglass");
        }
    }
    EXPECT_EQ(longest, 54);
    EXPECT_TRUE(names.contains("rectangle.and.arrow.up.right.and.arrow.down.left.slash"));
    EXPECT_TRUE(names.contains("a"));
    EXPECT_TRUE(names.contains("return"));
    EXPECT_TRUE(names.contains("repeat"));
}

TEST(Symbol, IdentifiersFollowTheirNames)
{
    const auto cases = declaredCases();
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(cases.size(), Symbols::allCases().size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        // Dots become underscores, so circle.lefthalf.fill gives circle_lefthalf_fill. The copy is
        // needed because replace() edits the string in place.
        QString expected = QString(c.name).replace('.', '_');
        // The plain rule would give 1_magnifyingglass, which is no valid identifier, and return,
        // which is a keyword.
        if (c.name == "1.magnifyingglass")
            expected = "magnifyingglass_1";
        else if (c.name == "return")
            expected = "return_";
        EXPECT_EQ(c.identifier, expected) << c.name.toStdString();
        EXPECT_EQ(Symbols::rawValue(Symbols::allCases()[i]), c.name);
    }
    EXPECT_EQ(Symbols::rawValue(Symbol::magnifyingglass_1), "1.magnifyingglass");
    EXPECT_EQ(Symbols::rawValue(Symbol::circle_lefthalf_fill), "circle.lefthalf.fill");
    EXPECT_EQ(Symbols::rawValue(Symbol::battery_100), "battery.100");
    EXPECT_EQ(Symbols::rawValue(Symbol::return_), "return");
    EXPECT_EQ(Symbols::rawValue(Symbol::repeat), "repeat");
}

TEST(Symbol, RawValuesConvertBackExactly)
{
    for (Symbol symbol : Symbols::allCases())
        EXPECT_EQ(Symbols::fromRawValue(Symbols::rawValue(symbol)), symbol);
    EXPECT_EQ(Symbols::fromRawValue("1.magnifyingglass"), Symbol::magnifyingglass_1);

    // Near misses must give no symbol: other letter case, added whitespace, a trailing dot, or the
    // identifier spelling in place of the raw value.
    for (const char *text : {"", "Circle", "CIRCLE.FILL", " circle", "circle ", "circle.", "magnifyingglass_1",
                             "circle_fill", "circle.fill\n", "no.such.symbol"})
        EXPECT_EQ(Symbols::fromRawValue(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(Symbol, ImagesComeFromArtworkOrNotAtAll)
{
    for (Symbol shipped :
         {Symbol::house_fill, Symbol::text_bubble_fill, Symbol::heart_fill, Symbol::safari_fill, Symbol::person_fill}) {
        const auto icon = Symbols::image(shipped);
        // Stops before the optional is dereferenced below.
        ASSERT_TRUE(icon.has_value()) << Symbols::rawValue(shipped).toStdString();
        EXPECT_FALSE(icon->pixmap(24, 24).isNull()) << Symbols::rawValue(shipped).toStdString();
        // The one icon every other place showing that pictogram draws with.
        EXPECT_EQ(icon->cacheKey(), DrawingIconEngine::shipped(Symbols::rawValue(shipped)).cacheKey())
            << Symbols::rawValue(shipped).toStdString();
    }
    // Neither the program nor any icon theme draws these.
    for (Symbol missing : {Symbol::recordingtape, Symbol::eyeglasses, Symbol::kipsign_square_fill})
        EXPECT_EQ(Symbols::image(missing), std::nullopt) << Symbols::rawValue(missing).toStdString();
}
