/*
 * Checks how a string keeps its formatting as runs, stretches with a location, a length and one
 * set of attributes. Adding attributes over a range splits runs at its edges, changes only the
 * attributes that are set, and joins neighbours that end up equal. A link is one of these
 * attributes, so links can be added singly or in bulk, read back as stretches and turned into Qt
 * text formats. Where two routes lead to the same result, the tests compare them with each other.
 */
#include "TepoKit/Model/AttributedString.h"
#include "TepoKit/Model/TepoLinkAttribute.h"

#include <gtest/gtest.h>

namespace {

const QUrl first(QStringLiteral("https://pond.example/one"));
const QUrl second(QStringLiteral("https://pond.example/two"));

// Sets the colour alone; the attributes left unset keep what the text already has when this is
// added over a range.
TextAttributes colour(Qt::GlobalColor c)
{
    TextAttributes a;
    a.foregroundColor = QColor(c);
    return a;
}

// Without c the colour stays unset, so adding the result puts a link on the text and leaves its
// present colour.
TextAttributes link(const QUrl &url, std::optional<Qt::GlobalColor> c = std::nullopt)
{
    TextAttributes a;
    a.link = url;
    if (c)
        a.foregroundColor = QColor(*c);
    return a;
}

} // namespace

TEST(AttributedString, AddingAttributesSplitsAndMergesRuns)
{
    AttributedString text(QStringLiteral("hello world"), colour(Qt::black));
    // The text has 11 characters; location 6 with length 5 covers "world", which leaves the runs
    // 0-5 and 6-10.
    text.addAttributes(link(first, Qt::blue), 6, 5);
    ASSERT_EQ(text.runs().size(), 2u);
    EXPECT_EQ(text.runs()[0].length, 6);
    EXPECT_EQ(text.runs()[1].attributes.foregroundColor, QColor(Qt::blue));

    // Replacing the colour over the link's middle keeps the link there.
    text.addAttributes(colour(Qt::red), 7, 2);
    // The runs are now 0-5 black, 6 blue, 7-8 red and 9-10 blue, the last three carrying the link.
    ASSERT_EQ(text.runs().size(), 4u);
    EXPECT_EQ(text.attributes(8).link, first);
    EXPECT_EQ(text.attributes(8).foregroundColor, QColor(Qt::red));

    // Undoing it joins the pieces again.
    text.addAttributes(colour(Qt::blue), 7, 2);
    // 6, 7-8 and 9-10 hold equal attributes once more, so they must be stored as a single run.
    EXPECT_EQ(text.runs().size(), 2u);

    // Ranges beyond the end are clipped; empty ones change nothing.
    const AttributedString before = text;
    // Location 11 equals the length, one past the last character, so nothing of this range is left
    // after clipping.
    text.addAttributes(colour(Qt::green), 11, 3);
    text.addAttributes(colour(Qt::green), 3, 0);
    EXPECT_EQ(text, before);
    text.addAttributes(colour(Qt::green), 9, 100);
    EXPECT_EQ(text.attributes(10).foregroundColor, QColor(Qt::green));
    // The runs must still end exactly where the text does, although the last range asked for 109
    // as its end.
    EXPECT_EQ(text.runs().back().location + text.runs().back().length, text.length());
}

TEST(AttributedString, LinkRunsJoinNeighboursWithTheSameUrl)
{
    AttributedString text(QStringLiteral("aa bb cc dd"));
    text.addAttributes(link(first, Qt::blue), 0, 2);
    text.addAttributes(link(first), 2, 3);            // same URL, no colour: one stretch with the first
    text.addAttributes(link(second, Qt::blue), 5, 3); // another URL right after
    // Runs break wherever any attribute changes, link stretches only where the URL does: 0-1 and
    // 2-4 differ in colour yet come back as 0-4, while 5-7 stays apart because of its other URL.
    const auto runs = text.linkRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].location, 0);
    EXPECT_EQ(runs[0].length, 5);
    EXPECT_EQ(runs[0].url, first);
    EXPECT_EQ(runs[1].location, 5);
    EXPECT_EQ(runs[1].length, 3);
    EXPECT_TRUE(AttributedString().linkRuns().empty());
}

TEST(AttributedString, AddingLinksAtOnceEqualsAddingThemInTurn)
{
    using Mark = AttributedString::LinkMark;
    struct Case {
        const char *name;
        std::vector<Mark> marks;
    };
    // Marks may overlap, come unsorted, start before 0 or reach past the 11 characters, and the
    // bulk call must still treat them as single additions would.
    const Case cases[] = {
        {"none", {}},
        {"apart, in order", {{0, 2, first}, {5, 3, second}}},
        {"touching with one URL join", {{0, 2, first}, {2, 3, first}, {5, 1, second}}},
        {"whole text", {{0, 11, second}}},
        {"later marks win where they overlap", {{0, 8, first}, {3, 2, second}, {2, 6, first}}},
        {"out of order", {{6, 3, first}, {0, 2, second}}},
        {"clipped, empty and outside", {{-3, 5, first}, {4, 0, second}, {9, 10, second}, {20, 2, first}}},
    };
    TextAttributes base = colour(Qt::black);
    base.font = QFont(QStringLiteral("Sans"), 16);
    const TextAttributes linkColour = colour(Qt::blue);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Adding the marks one after another is the yardstick. No expected runs are spelled out,
        // so a row fails only where the two ways differ.
        AttributedString inTurn(QStringLiteral("aa bb cc dd"), base);
        for (const Mark &mark : c.marks) {
            TextAttributes attributes = linkColour;
            attributes.link = mark.url;
            inTurn.addAttributes(attributes, mark.location, mark.length);
        }
        AttributedString atOnce(QStringLiteral("aa bb cc dd"), base);
        atOnce.addLinks(linkColour, c.marks);
        EXPECT_EQ(atOnce, inTurn);
        // A text that already has several runs takes the marks in turn too.
        inTurn.addLinks(linkColour, {{1, 4, second}});
        // The strings swap roles here: inTurn took this mark through addLinks, atOnce takes the
        // same one through addAttributes.
        atOnce.addAttributes(
            [&] {
                TextAttributes attributes = linkColour;
                attributes.link = second;
                return attributes;
            }(),
            1, 4);
        EXPECT_EQ(atOnce, inTurn);
    }
}

TEST(AttributedString, FormatsCarryFontColourAndLink)
{
    TextAttributes base = colour(Qt::black);
    base.font = QFont(QStringLiteral("Sans"), 16);
    AttributedString text(QStringLiteral("see here"), base);
    text.addAttributes(link(first, Qt::blue), 4, 4);
    const auto formats = text.formats();
    // One format for each run: "see " is 0-3 and the linked "here" is 4-7.
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0].format.font().pointSizeF(), 16);
    EXPECT_FALSE(formats[0].format.isAnchor());
    EXPECT_EQ(formats[1].start, 4);
    EXPECT_TRUE(formats[1].format.isAnchor());
    EXPECT_EQ(formats[1].format.anchorHref(), first.toString());
    // The link can be read in two ways, as the anchor's text and under a separate property that
    // converts to a QUrl; both have to name the same address.
    EXPECT_EQ(formats[1].format.property(TepoLinkAttribute::formatProperty).toUrl(), first);
    EXPECT_EQ(formats[1].format.foreground().color(), QColor(Qt::blue));
}
