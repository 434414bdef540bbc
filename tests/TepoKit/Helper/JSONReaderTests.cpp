/*
 * Pins what the JSON reading helpers accept and refuse, mostly through tables of inputs paired
 * with an expected optional. A typed read gives an empty optional for a missing key or a value of
 * another type, so a caller can tell absence from a real 0 or false. The two URL functions are run
 * over the same strings, which holds the yes-or-no test to the result of making a URL. The date
 * checks cover timestamps in text and seconds counted from the start of 2001 in UTC.
 */
#include "TepoKit/Helper/JSONReader.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object, so a typo
// in a literal shows up as missing keys rather than as a parse error.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(JSONReader, UrlFromTextAcceptsWhatAUrlMayHold)
{
    struct Case {
        const char *text;
        bool forms;
    };
    // A relative path counts as a URL. An empty string, a raw space even at the start, a percent
    // sign without two hex digits and angle brackets do not: nothing is trimmed or escaped to make
    // the text fit.
    const Case cases[] = {
        {"https://pond.example/media/a.jpg", true}, {"relative/path", true},
        {"mailto:mara@pond.example", true},         {"", false},
        {"https://pond.example/a b.jpg", false},    {"https://pond.example/%zz", false},
        {"https://pond.example/<b>", false},        {" https://pond.example/", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JSONReader::url(QString::fromUtf8(c.text)).has_value(), c.forms) << c.text;
}

TEST(JSONReader, FormsUrlAgreesWithMakingOne)
{
    // Plain web addresses are answered without a URL; these lie at the edges
    // of that shortcut.
    const char *const texts[] = {
        "https://pond.example/2025/06/14/174250.html?copy=9000000",
        "http://a.b/p;x=1/(c)*+,!$&'~_-.:@/?q=%2F#frag/?",
        "https://pond.example",
        "https://pond.example/#a#b",
        "https://pond.example/%2",
        "https://pond.example/a|b",
        "https://-pond.example/",
        "https://pond-.example/",
        "https://po--nd.example/",
        "https://xn--bcher-kva.example/",
        "https://xn--zz.example/",
        "https://pond..example/",
        "https://pond.example./",
        "https://1.2.3.999/",
        "https://1.2.3.4/",
        "https://Pond.example/",
        "https://pond.example:8080/",
        "https://user@pond.example/",
        "https://p\xc3\xb6nd.example/",
        "https://pond.example/\xc3\xa9",
        "https:///path",
    };
    for (const char *text : texts) {
        const QString string = QString::fromUtf8(text);
        // The list holds no expected results. Either answer passes as long as both functions give
        // the same one, so a new edge case can be added without deciding first whether it is
        // valid.
        EXPECT_EQ(JSONReader::formsURL(string), JSONReader::url(string).has_value()) << text;
    }
}

TEST(JSONReader, TypedReadsRejectOtherTypes)
{
    // n and f tell a whole number from a fraction, big lies above the largest signed 64-bit
    // integer (about 9.22e18), and z is an explicit null, which must read like a missing key.
    const QJsonObject o =
        object(R"({"t": "x", "n": 3, "f": 3.5, "b": true, "z": null, "o": {}, "big": 1e19, "neg": -2})");
    EXPECT_EQ(JSONReader::text(o, QLatin1String("t")), QStringLiteral("x"));
    EXPECT_FALSE(JSONReader::text(o, QLatin1String("n")));
    EXPECT_FALSE(JSONReader::text(o, QLatin1String("z")));
    EXPECT_FALSE(JSONReader::text(o, QLatin1String("missing")));
    EXPECT_EQ(JSONReader::integer(o, QLatin1String("n")), 3);
    EXPECT_EQ(JSONReader::integer(o, QLatin1String("neg")), -2);
    EXPECT_FALSE(JSONReader::integer(o, QLatin1String("f")));
    EXPECT_FALSE(JSONReader::integer(o, QLatin1String("big")));
    // Nothing is coerced in either direction: true is not read as 1 here, nor is 3 read as true
    // further down.
    EXPECT_FALSE(JSONReader::integer(o, QLatin1String("b")));
    EXPECT_FALSE(JSONReader::integer(o, QLatin1String("t")));
    EXPECT_EQ(JSONReader::boolean(o, QLatin1String("b")), true);
    EXPECT_FALSE(JSONReader::boolean(o, QLatin1String("n")));
    EXPECT_TRUE(JSONReader::dictionary(o, QLatin1String("o")));
    EXPECT_FALSE(JSONReader::dictionary(o, QLatin1String("z")));
}

TEST(JSONReader, TopLevelTakesOnlyAnObjectOrAnArray)
{
    struct Case {
        const char *data;
        std::optional<QJsonValue> expected;
    };
    // A bare number, string or null is refused although it is valid JSON, and so are empty input,
    // a cut-off object and text after the closing brace. An empty array is still a value, distinct
    // from no value.
    const Case cases[] = {
        {R"({"a": 1})", QJsonValue(QJsonObject{{QStringLiteral("a"), 1}})},
        {"[1, 2]", QJsonValue(QJsonArray{1, 2})},
        {"[]", QJsonValue(QJsonArray())},
        {"3", std::nullopt},
        {R"("text")", std::nullopt},
        {"null", std::nullopt},
        {"", std::nullopt},
        {R"({"a": )", std::nullopt},
        {R"({"a": 1} trailing)", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JSONReader::topLevel(QByteArray(c.data)), c.expected) << c.data;
}

TEST(JSONReader, InternetDateTimeForms)
{
    // One expected value serves the accepted rows: 14:05 at +02:00 and 07:35 at -04:30 both come
    // to 12:05 UTC, and QDateTime compares instants rather than their notation.
    const QDateTime fivePastTwelveUtc(QDate(2025, 6, 14), QTime(12, 5, 0), Qt::UTC);
    struct Case {
        const char *text;
        std::optional<QDateTime> expected;
    };
    // Fractional seconds, a missing zone, a space in place of the T, an offset without its colon,
    // and a day or hour out of range are refused, not repaired.
    const Case cases[] = {
        {"2025-06-14T12:05:00Z", fivePastTwelveUtc},
        {"2025-06-14T14:05:00+02:00", fivePastTwelveUtc},
        {"2025-06-14T07:35:00-04:30", fivePastTwelveUtc},
        {"2025-06-14T12:05:00+00:00", fivePastTwelveUtc},
        {"2025-06-14T12:05:00.250Z", std::nullopt},
        {"2025-06-14T12:05:00", std::nullopt},
        {"2025-06-14 12:05:00Z", std::nullopt},
        {"2025-06-14T12:05:00+0200", std::nullopt},
        {"2025-02-30T12:05:00Z", std::nullopt},
        {"2025-06-14T25:05:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JSONReader::internetDateTime(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(JSONReader, ReferenceSecondsCountFrom2001)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(JSONReader::referenceSeconds(reference), 0.0);
    EXPECT_EQ(JSONReader::referenceSeconds(reference.addMSecs(1500)), 1.5);
    // Negative values count back from the reference, so -0.25 is 250 ms before it.
    EXPECT_EQ(JSONReader::dateFromReferenceSeconds(QJsonValue(-0.25)), reference.addMSecs(-250));
    const QDateTime published(QDate(2025, 6, 14), QTime(17, 52), Qt::UTC);
    // A whole number of seconds of this size fits a double exactly, so the round trip can be
    // compared for equality.
    EXPECT_EQ(JSONReader::dateFromReferenceSeconds(JSONReader::referenceSeconds(published)), published);
    // Text, a boolean and null have the wrong type. 1e300 is a number, but as milliseconds it is
    // far beyond 64 bits, so it must be refused instead of converted.
    for (const QJsonValue &bad : {QJsonValue(QStringLiteral("0")), QJsonValue(true), QJsonValue(1e300), QJsonValue()})
        EXPECT_FALSE(JSONReader::dateFromReferenceSeconds(bad));
}
