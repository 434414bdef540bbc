/*
 * Checks documents as a whole: the parts they find, how they serialise, what they answer without a
 * root element, and how long their tree lives. Markup is mostly parsed through the helpers html()
 * and xml(), then read back through getters, searches or serialised text and compared exactly. The
 * expected strings include the line breaks and the DOCTYPE that libxml2 writes, so they depend on
 * its formatting as well as on the wrapper.
 */
#include "TepoKit/HTMLReader/Parsing.h"
#include "TepoKit/HTMLReader/XMLElement.h"
#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"

#include "tests/TepoKit/HTMLReader/Documents.h"
#include "tests/TepoKit/HTMLReader/QStringPrinter.h"

#include <gtest/gtest.h>

TEST(Document, FindsTitleHeadAndBody)
{
    const struct {
        const char *page;
        // No title element gives none, while an empty one gives a present but empty text. The
        // optional keeps the two apart.
        std::optional<QString> title;
    } cases[] = {
        {"<p>no title</p>", std::nullopt},
        {"<title></title>", QString()},
        {"<head><title>First</title><title>Second</title></head>", QStringLiteral("First")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(html(QString::fromUtf8(c.page))->titleText(), c.title) << c.page;

    auto doc = html(QStringLiteral("<html class=c><head><meta charset=utf-8></head><body><p>Hi</p></body></html>"));
    EXPECT_EQ(doc->headElement()->elementName(), QStringLiteral("head"));
    EXPECT_EQ(doc->bodyElement()->text(), QStringLiteral("Hi"));
    // Comparing the markup with that of an XPath search shows that both ways lead to the same
    // element.
    EXPECT_EQ(doc->bodyElement()->toHTML(), doc->firstXPath(QStringLiteral("//body"))->toHTML());
    EXPECT_EQ(doc->text(), QStringLiteral("Hi"));
    // The document's inner HTML is the content of the root element, so the html tag and its class
    // are left out.
    EXPECT_EQ(doc->innerHTML(), QStringLiteral("\n<head><meta charset=\"utf-8\"></head>\n<body><p>Hi</p></body>\n"));
    // Not the root element's class or name.
    EXPECT_EQ(doc->classAttribute(), std::nullopt);
    EXPECT_EQ(doc->elementName(), std::nullopt);
    // Setting a name on the document must not rename the root element, which the next line
    // confirms.
    doc->setElementName(QStringLiteral("x"));
    EXPECT_EQ(doc->firstXPath(QStringLiteral("/*"))->elementName(), QStringLiteral("html"));

    // Text set on the document replaces the content of the root element, head and body included.
    // The "<" is taken as a character, not as the start of a tag.
    doc->setTextContent(QStringLiteral("a < b"));
    EXPECT_EQ(doc->firstXPath(QStringLiteral("/html"))->text(), QStringLiteral("a < b"));
    EXPECT_EQ(doc->textContent(), QStringLiteral("a < b"));
}

TEST(Document, SerialisesAsTheOperationSays)
{
    auto x = xml(QStringLiteral("<r><br/><p>caf\u00e9</p></r>"));
    EXPECT_EQ(x->toXMLString(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><br/><p>caf\u00e9</p></r>\n"));
    // The same tree written as HTML loses the XML declaration, and the void element br is written
    // without a slash.
    EXPECT_EQ(x->toHTML(), QStringLiteral("<r><br><p>caf\u00e9</p></r>\n"));

    auto h = html(QStringLiteral("<p>a<br>b</p>"));
    // The source has no DOCTYPE, html or body; the parser and serialiser of libxml2 supply them.
    EXPECT_EQ(h->toHTML(), QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" "
                                          "\"http://www.w3.org/TR/REC-html40/loose.dtd\">\n"
                                          "<html><body><p>a<br>b</p></body></html>\n"));
    EXPECT_TRUE(h->toXMLString()->contains(QStringLiteral("<html><body><p>a<br/>b</p></body></html>")));

    // A document parsed from another encoding still serialises as UTF-8 text.
    auto latin = xml(QStringLiteral("<r>caf\u00e9</r>"), StringEncoding::isoLatin1);
    EXPECT_TRUE(latin->toXMLString()->contains(QStringLiteral("<r>caf\u00e9</r>")));

    // Long documents come out whole, not just their last part.
    QString page = QStringLiteral("<div>");
    // 2000 paragraphs make about 40 KB of markup, enough to need several chunks if the output is
    // written piecewise.
    for (int i = 0; i < 2000; ++i)
        page += QStringLiteral("<p>paragraph %1</p>").arg(i);
    page += QStringLiteral("</div>");
    const QString serialised = *html(page)->toHTML();
    EXPECT_TRUE(serialised.startsWith(QStringLiteral("<!DOCTYPE html")));
    EXPECT_TRUE(serialised.contains(QStringLiteral("<p>paragraph 0</p>")));
    EXPECT_TRUE(serialised.contains(QStringLiteral("<p>paragraph 1999</p>")));
}

TEST(Document, WithoutARootElementStillAnswers)
{
    // The cast gives both entries the same pointer type, which the braced list needs for its type
    // to be deduced.
    const auto docs = {std::static_pointer_cast<XMLDocument>(html(QStringLiteral("<!-- only a comment -->"))),
                       xml(QStringLiteral("<!-- only a comment -->"))};
    for (const auto &doc : docs) {
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->text(), std::nullopt);
        EXPECT_EQ(doc->innerHTML(), QString());
        // Searching still works from the document node, so the comment is found although there is
        // no root element.
        EXPECT_EQ(doc->searchXPath(QStringLiteral("//comment()")).count(), 1);
        EXPECT_EQ(doc->searchCSS(QStringLiteral("p")).kind(), XPathObject::Kind::none);
        EXPECT_TRUE(doc->namespaces().isEmpty());
        // There is no element to hold the text, so the call leaves the tree unchanged.
        doc->setTextContent(QStringLiteral("ignored"));
        EXPECT_TRUE(doc->toXMLString()->contains(QStringLiteral("<!-- only a comment -->")));
    }
}

TEST(Document, ListsTheRootsNamespacesInOrder)
{
    auto x = xml(QStringLiteral("<r xmlns='urn:default' xmlns:a='urn:a'><a:c xmlns:b='urn:b'/></r>"));
    // Only declarations on the root count: urn:b, declared on the child, is absent. The default
    // namespace is listed with an empty prefix.
    EXPECT_EQ(x->namespaces(), QList<Namespace>({{QString(), QStringLiteral("urn:default")},
                                                 {QStringLiteral("a"), QStringLiteral("urn:a")}}));
    EXPECT_TRUE(xml(QStringLiteral("<r/>"))->namespaces().isEmpty());
}

TEST(Document, NodesKeepTheTreeAfterTheDocumentIsGone)
{
    std::shared_ptr<XMLElement> paragraph;
    std::weak_ptr<HTMLDocument> weakDocument;
    {
        auto doc = html(QStringLiteral("<p>kept <b>alive</b></p>"));
        weakDocument = doc;
        paragraph = doc->firstCSS(QStringLiteral("p"));
    }
    // Proves that the document object is really gone, so the checks below rely on the node alone
    // to keep the tree alive.
    EXPECT_TRUE(weakDocument.expired());
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->text(), QStringLiteral("kept alive"));
    // "//b" starts at the top of the tree, so it also shows that the whole tree survived, not just
    // the paragraph's subtree.
    EXPECT_EQ(paragraph->firstXPath(QStringLiteral("//b"))->parentElement()->elementName(), QStringLiteral("p"));
    EXPECT_EQ(paragraph->parentElement()->parentElement()->elementName(), QStringLiteral("html"));
}

TEST(Document, KeepsWhatItWasMadeFrom)
{
    // Uses the factory directly because the html() helper passes no URL, and the getters below
    // need one to return.
    auto made = libxmlHTMLDocument::make(QStringLiteral("<p>x</p>"), QStringLiteral("https://example.org/"),
                                         StringEncoding::utf8, kDefaultHtmlParseOption.rawValue());
    ASSERT_TRUE(made.has_value());
    const auto &doc = *made;
    EXPECT_EQ(doc->html(), QStringLiteral("<p>x</p>"));
    EXPECT_EQ(doc->url(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(doc->encoding(), StringEncoding::utf8);
    EXPECT_EQ(doc->firstXPath(QStringLiteral("//body"))->text(), QStringLiteral("x"));
}
