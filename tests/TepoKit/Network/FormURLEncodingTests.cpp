/*
 * Checks the percent-encoding of form text against a table of inputs, and the joining of name and
 * value pairs into one text. The input is encoded as UTF-8, and bytes outside a small allowed set
 * become a percent sign with two upper-case hex digits. The joiner applies this to names and
 * values alike and adds the = and & between them itself, so those characters inside a pair cannot
 * be mistaken for separators.
 */
#include "TepoKit/Network/FormURLEncoding.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char *name;
    QString text;
    // Concerns the blank alone: with true, "a b" gives "a+b", while a literal plus still becomes
    // "%2B", so the two can be told apart.
    bool plusForSpace;
    QString expected;
};

class PercentEncodingForFormData : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PercentEncodingForFormData, KeepsOnlyTheAllowedCharacters)
{
    const EncodingCase &c = GetParam();
    EXPECT_EQ(stringByAddingPercentEncodingForFormData(c.text, c.plusForSpace), c.expected);
}

const QString allowed = QStringLiteral("ABCXYZabcxyz0189*-._");

// UTF-8 has no form for half a surrogate pair, so it is replaced by U+FFFD, whose bytes are EF BF
// BD; a reversed pair counts as two halves and gives that twice. A proper pair is joined first, so
// U+1F331 gives the four bytes F0 9F 8C B1.
INSTANTIATE_TEST_SUITE_P(
    Table, PercentEncodingForFormData,
    ::testing::Values(
        EncodingCase{"allowed_set_unchanged", allowed, false, allowed},
        EncodingCase{"empty", QString(), false, QString()},
        EncodingCase{"blank_is_percent_20", QStringLiteral("a b"), false, QStringLiteral("a%20b")},
        EncodingCase{"blank_is_plus_when_asked", QStringLiteral("a b"), true, QStringLiteral("a+b")},
        EncodingCase{"plus_always_encoded", QStringLiteral("1+1"), true, QStringLiteral("1%2B1")},
        // Qt's own encoders leave these alone; the form encoding does not.
        EncodingCase{"tilde_and_friends", QStringLiteral("~!'()"), false, QStringLiteral("%7E%21%27%28%29")},
        EncodingCase{"reserved", QStringLiteral("&=?/#%:@"), false, QStringLiteral("%26%3D%3F%2F%23%25%3A%40")},
        EncodingCase{"utf8_upper_hex", QStringLiteral("caf\u00e9"), false, QStringLiteral("caf%C3%A9")},
        EncodingCase{"astral", QString::fromUcs4(U"\U0001F331"), false, QStringLiteral("%F0%9F%8C%B1")},
        EncodingCase{"newline", QStringLiteral("a\nb"), false, QStringLiteral("a%0Ab")},
        // One damaged character must not empty the whole text.
        EncodingCase{"lone_high_surrogate", QString(QChar(0xD83C)), false, QStringLiteral("%EF%BF%BD")},
        EncodingCase{"lone_low_surrogate", QStringLiteral("a") + QChar(0xDF31) + QStringLiteral("b"), false,
                     QStringLiteral("a%EF%BF%BDb")},
        EncodingCase{"reversed_pair", QString(QChar(0xDF31)) + QChar(0xD83C), false,
                     QStringLiteral("%EF%BF%BD%EF%BF%BD")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FormURLEncoded, JoinsEncodedPairsInTheGivenOrder)
{
    // A pair with an empty value keeps its name and equals sign, so the text ends in "name=".
    // Blanks come out as %20 here, not as a plus.
    EXPECT_EQ(
        formURLEncoded(QList<QPair<QString, QString>>{{QStringLiteral("h"), QStringLiteral("entry")},
                                                      {QStringLiteral("content"), QStringLiteral("Hi ~there & you")},
                                                      {QStringLiteral("name"), QString()}}),
        QStringLiteral("h=entry&content=Hi%20%7Ethere%20%26%20you&name="));
    EXPECT_EQ(formURLEncoded(QMap<QString, QString>{{QStringLiteral("before_id"), QStringLiteral("5218666")}}),
              QStringLiteral("before_id=5218666"));
    // No pairs give an empty text, without a stray separator.
    EXPECT_EQ(formURLEncoded(QList<QPair<QString, QString>>{}), QString());
}

TEST(FormURLEncoded, LoneSurrogatesBecomeReplacementCharacters)
{
    // The damaged character may sit in a name as well as in a value; the text around it and the
    // other pair are kept.
    EXPECT_EQ(
        formURLEncoded(QList<QPair<QString, QString>>{{QStringLiteral("text"), QStringLiteral("hi ") + QChar(0xD800)},
                                                      {QString(QChar(0xDC00)), QStringLiteral("x")}}),
        QStringLiteral("text=hi%20%EF%BF%BD&%EF%BF%BD=x"));
}

} // namespace
