#include "TepoKit/HTMLReader/CSS.h"

#include "tests/TepoKit/HTMLReader/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
    const char *selector;
    const char *xpath;
};

const QString kClassB = QStringLiteral("contains(concat(' ', normalize-space(@class), ' '), ' b ')");

} // namespace

TEST(CSS, ConvertsSelectorsToTheirXPath)
{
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
        {"a[lang|=en]", "//a[@lang = 'en' or starts-with(@lang,concat('en', '-'))]"},
        {"a[href$='.png']",
         "//a[substring(@href, string-length(@href) - string-length('.png') + 1, string-length('.png')) = '.png']"},
        {"li:first-child", "//li[count(preceding-sibling::*) = 0]"},
        {"li:last-child", "//li[count(following-sibling::*) = 0]"},
        {"li:only-child", "//li[count(preceding-sibling::*) = 0 and count(following-sibling::*) = 0]"},
        {"li:first-of-type", "//li[position() = 1]"},
        {"li:last-of-type", "//li[position() = last()]"},
        {"li:only-of-type", "//li[last() = 1]"},
        {"p:empty", "//p[not(node())]"},
        {"html:root", "//html[not(parent::*)]"},
        {"li:nth-child(3)", "//li[count(preceding-sibling::*) = 2]"},
        {"li:nth-last-child(2n)", "//li[((count(following-sibling::*) + 1) mod 2) = 0]"},
        {"li:nth-child(-n+3)", "//li[(count(preceding-sibling::*) + 1) <= 3]"},
        {"li:nth-child(n+2)",
         "//li[((count(preceding-sibling::*) + 1) >= 2) and ((((count(preceding-sibling::*) + 1)-2) mod 1) = 0)]"},
        {"li:nth-child(odd)",
         "//li[((count(preceding-sibling::*) + 1) >= 1) and ((((count(preceding-sibling::*) + 1)-1) mod 2) = 0)]"},
        {"li:nth-child(even)", "//li[((count(preceding-sibling::*) + 1) mod 2) = 0]"},
        {"li:nth-child(-2n+5)",
         "//li[(count(preceding-sibling::*) + 1) <= 5 and ((((count(preceding-sibling::*) + 1)-5) mod 2) = 0)]"},
        {"li:nth-of-type(odd)", "//li[(position() >= 1) and (((position()-1) mod 2) = 0)]"},
        {"li:nth-of-type(even)", "//li[(position() mod 2) = 0]"},
        {"li:nth-of-type(4)", "//li[position() = 4]"},
        {"p:contains('hi')", "//p[contains(., 'hi')]"},
        {"p:not(span)", "//p[not(self::span)]"},
        {"p:hover", "//p"},
        {"a\\.b", "//a.b"},
        {"div.a.b > p#c", "//div[contains(concat(' ', normalize-space(@class), ' '), ' a ') and "
                          "contains(concat(' ', normalize-space(@class), ' '), ' b ')]/p[@id = 'c']"},
    };
    for (const Conversion &c : cases) {
        const Result<QString> xpath = CSS::toXPath(QString::fromUtf8(c.selector));
        ASSERT_TRUE(xpath.isSuccess()) << c.selector;
        EXPECT_EQ(*xpath.valuePointer(), QString::fromUtf8(c.xpath)) << c.selector;
    }

    // Conditions that need building blocks from above.
    EXPECT_EQ(*CSS::toXPath(QStringLiteral("p:not(.b)")).valuePointer(), QStringLiteral("//p[not(") + kClassB + QStringLiteral(")]"));
    // Class conditions must come first in a compound: otherwise two steps follow each other.
    EXPECT_EQ(*CSS::toXPath(QStringLiteral("a[x].b")).valuePointer(), QStringLiteral("//a[@x]*[") + kClassB + QStringLiteral("]"));
}

TEST(CSS, FailsOnACharacterNoRuleAccepts)
{
    const struct {
        const char *selector;
        const char *part;
    } cases[] = {
        {"!", "!"},
        {"a, !b", " !b"},
    };
    for (const auto &c : cases) {
        const Result<QString> xpath = CSS::toXPath(QString::fromUtf8(c.selector));
        ASSERT_TRUE(xpath.hasError<CSSError>()) << c.selector;
        const CSSError *error = xpath.error()->as<CSSError>();
        EXPECT_EQ(error->kind(), CSSError::Kind::UnsupportSyntax);
        EXPECT_EQ(error->text(), QString::fromUtf8(c.part));
    }
}
