/*
 * Checks the conversion of CSS selectors to XPath at two levels: the exact text produced, and the
 * nodes found when it runs on a small parsed document. Tables pair a selector with its expected
 * result, and a loop feeds each pair through the converter, naming the selector when a check
 * fails. toXPath() searches from the document root and toRelativeXPath() from a given node.
 * Selectors that cannot be read must give a CSSError carrying the offending part, and a search
 * with them finds nothing.
 */
#include "TepoKit/HTMLReader/CSS.h"

#include "TepoKit/HTMLReader/XMLElement.h"

#include "tests/TepoKit/HTMLReader/Documents.h"
#include "tests/TepoKit/HTMLReader/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// One selector and the exact XPath expected for it. The comparison is by text, so an expression
// with the same meaning but other spacing or brackets fails too.
struct Conversion {
    const char *selector;
    const char *xpath;
};

// The added spaces make this match whole class names: "a b" becomes " a b ", which contains " b ",
// while "bb" becomes " bb " and does not. normalize-space() turns tabs and line breaks between
// names into single spaces first.
const QString kClassB = QStringLiteral("contains(concat(' ', normalize-space(@class), ' '), ' b ')");

} // namespace

TEST(CSS, ConvertsSelectorsToTheirXPath)
{
    // Child positions are counted from the siblings before the element, so nth-child(3) asks for 2
    // of them. For -2n+5 the position must be at most 5 and differ from 5 by a multiple of 2,
    // which leaves 1, 3 and 5. The of-type forms can use position(), because the step has already
    // picked elements by name. An empty selector yields the bare prefix, and :hover adds no
    // condition.
    const Conversion cases[] = {
        {"", "//"},
        {"div p", "//div//p"},
        {"div > p", "//div/p"},
        {"a + b", "//a/following-sibling::*[1]/self::b"},
        {"a ~ b", "//a/following-sibling::b"},
        {"a, b", "//a | //b"},
        {"*", "//*"},
        {"svg|rect", "//svg:rect"},
        {"#main", "//*[@id = 'main']"},
        {"p.note", "//p[contains(concat(' ', normalize-space(@class), ' '), ' note ')]"},
        {"a[href]", "//a[@href]"},
        {"a[title='x']", "//a[@title = 'x']"},
        {"a[title^='intro']", "//a[starts-with(@title, 'intro')]"},
        {"a[title*=\"mid\"]", "//a[contains(@title, 'mid')]"},
        {"a[rel~=next]", "//a[contains(concat(' ', @rel, ' '),concat(' ', 'next', ' '))]"},
        {"a[lang|=en]", "//a[(@lang = 'en' or starts-with(@lang,concat('en', '-')))]"},
        {"a[href$='.png']", "//a[substring(@href, string-length(@href) - string-length('.png') + 1, "
                            "string-length('.png')) = '.png']"},
        {"li:first-child", "//li[count(preceding-sibling::*) = 0]"},
        {"li:last-child", "//li[count(following-sibling::*) = 0]"},
        {"li:only-child", "//li[count(preceding-sibling::*) = 0 and "
                          "count(following-sibling::*) = 0]"},
        {"li:first-of-type", "//li[position() = 1]"},
        {"li:last-of-type", "//li[position() = last()]"},
        {"li:only-of-type", "//li[last() = 1]"},
        {"p:empty", "//p[not(node())]"},
        {"html:root", "//html[not(parent::*)]"},
        {"li:nth-child(3)", "//li[count(preceding-sibling::*) = 2]"},
        {"li:nth-last-child(2n)", "//li[((count(following-sibling::*) + 1) mod 2) = 0]"},
        {"li:nth-child(-n+3)", "//li[(count(preceding-sibling::*) + 1) <= 3]"},
        {"li:nth-child(n+2)", "//li[((count(preceding-sibling::*) + 1) >= 2) and "
                              "((((count(preceding-sibling::*) + 1)-2) mod 1) = 0)]"},
        {"li:nth-child(odd)", "//li[((count(preceding-sibling::*) + 1) >= 1) and "
                              "((((count(preceding-sibling::*) + 1)-1) mod 2) = 0)]"},
        {"li:nth-child(even)", "//li[((count(preceding-sibling::*) + 1) mod 2) = 0]"},
        {"li:nth-child(-2n+5)", "//li[(count(preceding-sibling::*) + 1) <= 5 and "
                                "((((count(preceding-sibling::*) + 1)-5) mod 2) = 0)]"},
        {"li:nth-of-type(odd)", "//li[(position() >= 1) and (((position()-1) mod 2) = 0)]"},
        {"li:nth-of-type(even)", "//li[(position() mod 2) = 0]"},
        {"li:nth-of-type(4)", "//li[position() = 4]"},
        {"p:contains('hi')", "//p[contains(., 'hi')]"},
        {"p:not(span)", "//p[not(self::span)]"},
        {"p:hover", "//p"},
        {"a\\.b", "//a.b"},
        {"div.a.b > p#c", "//div[contains(concat(' ', normalize-space(@class), ' '), ' a ') and "
                          "contains(concat(' ', normalize-space(@class), ' '), ' b ')]/p[@id = "
                          "'c']"},
    };
    for (const Conversion &c : cases) {
        const Result<QString> xpath = CSS::toXPath(QString::fromUtf8(c.selector));
        // Has to stop the test on failure, since the next line dereferences the result.
        ASSERT_TRUE(xpath.has_value()) << c.selector;
        EXPECT_EQ(*xpath, QString::fromUtf8(c.xpath)) << c.selector;
    }

    // Conditions that need building blocks from above.
    EXPECT_EQ(*CSS::toXPath(QStringLiteral("p:not(.b)")), QStringLiteral("//p[not(") + kClassB + QStringLiteral(")]"));
    // Class conditions must come first in a compound: otherwise two steps follow
    // each other.
    EXPECT_EQ(*CSS::toXPath(QStringLiteral("a[x].b")), QStringLiteral("//a[@x]*[") + kClassB + QStringLiteral("]"));
}

// XPath 1.0 strings have no escape character, so the value decides the quoting: single quotes by
// default, double quotes when it holds a single one, and concat() when it holds both.
TEST(CSS, WritesValuesAsXPathLiterals)
{
    // Escapes in the selector are resolved before quoting. The value a'b"c is then cut at its
    // single quote into 'a', "'" and 'b"c'. A value such as x' or '1'='1 must remain one string
    // and not turn into a condition.
    const Conversion cases[] = {
        {"[title=\"it's\"]", "//*[@title = \"it's\"]"},
        {"[title='say \"hi\"']", "//*[@title = 'say \"hi\"']"},
        {"[title=\"x' or '1'='1\"]", "//*[@title = \"x' or '1'='1\"]"},
        {"[title=\"a'b\\\"c\"]", "//*[@title = concat('a', \"'\", 'b\"c')]"},
        {"[title=\"'\\\"'\"]", "//*[@title = concat(\"'\", '\"', \"'\")]"},
        {"#it\\'s", "//*[@id = \"it's\"]"},
        {"p:contains(\"it's\")", "//p[contains(., \"it's\")]"},
    };
    for (const Conversion &c : cases)
        EXPECT_EQ(*CSS::toXPath(QString::fromUtf8(c.selector)), QString::fromUtf8(c.xpath)) << c.selector;
}

// In XPath, starts-with() and contains() are true for an empty string, so a direct conversion
// would select each link that has a title. CSS selects none, hence false().
TEST(CSS, EmptyValuesOfThePartialOperatorsMatchNothing)
{
    for (const char *op : {"~=", "^=", "$=", "*="}) {
        const QString selector = QStringLiteral("a[title%1'']").arg(QLatin1String(op));
        EXPECT_EQ(*CSS::toXPath(selector), QStringLiteral("//a[false()]")) << op;
    }
    // Plain equality keeps its normal meaning: the attribute must be present and empty.
    EXPECT_EQ(*CSS::toXPath(QStringLiteral("a[title='']")), QStringLiteral("//a[@title = '']"));
}

TEST(CSS, RelativeConversionStartsEveryAlternativeAtTheNode)
{
    // Each alternative needs its own dot. An alternative starting with // would search from the
    // document root, whatever node the search began at.
    EXPECT_EQ(*CSS::toRelativeXPath(QStringLiteral("p, a > b,i")), QStringLiteral(".//p | .//a/b | .//i"));
    // One unreadable alternative fails the group, even though p alone would convert.
    EXPECT_TRUE(CSS::toRelativeXPath(QStringLiteral("p, !")).hasError<CSSError>());
}

// What the converted selectors find, against what a style sheet would select.
TEST(CSS, SearchesSelectWhatAStyleSheetWould)
{
    // The elements differ in just what the cases test: p2 has lang en-GB to meet |=en by its
    // prefix, p3 has another language, and p4 has attributes that are present but empty. Only p4
    // and a2 lie inside the section.
    auto doc = html("<div><p id=p1 class=x lang=en title=\"it's\">1</p><p id=p2 "
                    "lang=en-GB title=\"x' or '1'='1\">2</p>"
                    "<p id=p3 class=x lang=fr>3</p><a id=a1 href=#>4</a>"
                    "<section id=s><p id=p4 class='' title=''>5</p><a "
                    "id=a2>6</a></section></div><a id=a3>7</a>");
    ASSERT_TRUE(doc);
    const auto section = doc->firstCSS(QStringLiteral("#s"));
    ASSERT_TRUE(section);
    const struct {
        // Chooses whether the search starts at the section or at the document.
        bool fromSection;
        const char *selector;
        QStringList ids;
    } cases[] = {
        {false, "[title=\"it's\"]", {"p1"}},
        {false, "[title=\"x' or '1'='1\"]", {"p2"}},
        {false, "p[title=\"x' or '1'='1\"]", {"p2"}},
        {false, "p.x[lang|=en]", {"p1"}},
        {false, "p[lang|=en]", {"p1", "p2"}},
        {false, "[title='']", {"p4"}},
        {false, "[title^='']", {}},
        {false, "[title$='']", {}},
        {false, "[title*='']", {}},
        {false, "[class~='']", {}},
        {true, "p, a", {"p4", "a2"}},
        {true, "a,p", {"p4", "a2"}},
        {false, "section p, a", {"a1", "p4", "a2", "a3"}},
    };
    for (const auto &c : cases) {
        // The two arms have different types, so one is cast to the shared base to let the
        // reference bind to either without a copy.
        const Searchable &from = c.fromSection ? static_cast<const Searchable &>(*section) : *doc;
        const XPathObject found = from.searchCSS(QString::fromUtf8(c.selector));
        QStringList ids;
        // A node without an id shows up as a question mark instead of vanishing from the list.
        for (const auto &node : found)
            ids << (*node)[QStringLiteral("id")].value_or(QStringLiteral("?"));
        // The order counts as well. Results come in document order and not in that of the
        // alternatives, so "p, a" and "a,p" both give p4 before a2.
        EXPECT_EQ(ids, c.ids) << c.selector;
    }
}

TEST(CSS, ConditionsFollowingAnAttributeTestConvertAsWritten)
{
    // Conditions after an attribute test join the same predicate with "and". A closing bracket
    // inside a quoted value, or after an escaped quote, must not end the test early: a]b is one
    // value, and [y] still follows it.
    const Conversion cases[] = {
        {"a[href^=\"https\"][rel~=\"nofollow\"]",
         "//a[starts-with(@href, 'https') and contains(concat(' ', @rel, ' '),concat(' ', 'nofollow', ' '))]"},
        {"a[x=b][y]", "//a[@x = 'b' and @y]"},
        {"a[title='a]b'][y]", "//a[@title = 'a]b' and @y]"},
        {"a[title=\"x\\\"]\"]", "//a[@title = 'x\"]']"},
        {"a[href='x']:not(.b)", "//a[@href = 'x' and not(contains(concat(' ', normalize-space(@class), ' '), ' b '))]"},
        {"a[href]:not([rel])", "//a[@href and not(@rel)]"},
        {"li:not(:nth-child(2))", "//li[not(count(preceding-sibling::*) = 1)]"},
        // Line breaks are white space like any other.
        {"p\n", "//p"},
        {"div\n> p, a\r\n", "//div/p | //a"},
    };
    for (const Conversion &c : cases) {
        const Result<QString> xpath = CSS::toXPath(QString::fromUtf8(c.selector));
        ASSERT_TRUE(xpath.has_value()) << c.selector;
        EXPECT_EQ(*xpath, QString::fromUtf8(c.xpath)) << c.selector;
    }

    // Each link but a1 misses one condition: a2 lacks nofollow, and a3 has it but uses http and
    // carries class b.
    auto doc = html("<p><a id=a1 href='https://x.example/' rel='me nofollow'>1</a>"
                    "<a id=a2 href='https://x.example/' rel=me>2</a><a id=a3 href='http://x.example/' "
                    "rel=nofollow class=b>3</a></p>");
    ASSERT_TRUE(doc);
    const auto ids = [&](const char *selector) {
        QStringList found;
        for (const auto &node : doc->searchCSS(QString::fromUtf8(selector)))
            found << (*node)[QStringLiteral("id")].value_or(QStringLiteral("?"));
        return found;
    };
    // The whole word nofollow is found in "me nofollow", so a1 passes both conditions.
    EXPECT_EQ(ids("a[href^=\"https\"][rel~=\"nofollow\"]"), QStringList{QStringLiteral("a1")});
    EXPECT_EQ(ids("a[rel~=nofollow]:not(.b)"), QStringList{QStringLiteral("a1")});
}

// A part the converter cannot read fails the whole selector, so a search
// selects nothing instead of what the rest of the selector would.
TEST(CSS, FailsOnAnyPartItCannotRead)
{
    // Each case gives a selector and the part the error must name. A group is split at its commas
    // without trimming, so "a, !b" reports the part with its leading space, and "p," reports an
    // empty one. Otherwise the whole alternative is reported, not just the character that could
    // not be read.
    const struct {
        const char *selector;
        const char *part;
    } cases[] = {
        {"!", "!"},
        {"a, !b", " !b"},
        // Empty alternatives of a group.
        {"p, ", " "},
        {"p,", ""},
        {"p,,a", ""},
        {",p", ""},
        {" ", " "},
        // Arguments outside the forms that are read.
        {"li:nth-child(2n-1)", "li:nth-child(2n-1)"},
        {"li:nth-child(-1)", "li:nth-child(-1)"},
        {"li:nth-child(2)x", "li:nth-child(2)x"},
        {"li:nth-last-child(n+)", "li:nth-last-child(n+)"},
        {"li:nth-child(99999999999999999999)", "li:nth-child(99999999999999999999)"},
        {"p:nth-of-type(2n+1)", "p:nth-of-type(2n+1)"},
        {"p:nth-last-of-type(2)", "p:nth-last-of-type(2)"},
        {"p:contains(x)", "p:contains(x)"},
        {"li, p:contains('a b')", " p:contains('a b')"},
        // Names that are not names.
        {"[x or 1=1]", "[x or 1=1]"},
        {"a[1x]", "a[1x]"},
        {"a[x/y='z']", "a[x/y='z']"},
        {"p\\[1\\]\\|\\/\\/\\*", "p\\[1\\]\\|\\/\\/\\*"},
        {"p*", "p*"},
        {"*|p", "*|p"},
        // A :not() argument that is not one simple selector, read whole.
        {"p:not(p.x)", "p:not(p.x)"},
        {"p:not(!)", "p:not(!)"},
        {"p:not()", "p:not()"},
        // A combinator with nothing after it.
        {"p >", "p >"},
        {"ul li +", "ul li +"},
    };
    // The document has list items and a paragraph with attribute and class x, so that a converter
    // that skipped the unreadable part would find nodes and fail the count below.
    auto doc = html("<ul><li>1</li><li>2</li><li>3</li></ul><p x=1 class=x>a</p><p>b</p>");
    ASSERT_TRUE(doc);
    for (const auto &c : cases) {
        const QString selector = QString::fromUtf8(c.selector);
        const Result<QString> xpath = CSS::toXPath(selector);
        // When a selector converts after all, the message shows the XPath it gave. Stopping here
        // also keeps the error pointer below from being null.
        ASSERT_TRUE(xpath.hasError<CSSError>())
            << c.selector << " gave " << xpath.optionalValue().value_or(QString()).toStdString();
        const CSSError *error = xpath.error().as<CSSError>();
        EXPECT_EQ(error->kind(), CSSError::Kind::UnsupportSyntax);
        EXPECT_EQ(error->text(), QString::fromUtf8(c.part)) << c.selector;
        EXPECT_FALSE(CSS::toRelativeXPath(selector).has_value()) << c.selector;
        // The search reports no error, only an empty result; a caller that needs to tell a bad
        // selector from no match has to use the conversion.
        EXPECT_EQ(doc->searchCSS(selector).count(), 0) << c.selector;
    }
}
