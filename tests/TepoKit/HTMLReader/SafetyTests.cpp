// Uses of the public interface that would reach freed or foreign libxml2
// memory if edits freed nodes the way libxml2's own calls do. They run under
// AddressSanitizer in the sanitizer tree.
#include "TepoKit/HTMLReader/Parsing.h"
#include "TepoKit/HTMLReader/XMLElement.h"

#include "tests/TepoKit/HTMLReader/Documents.h"
#include "tests/TepoKit/HTMLReader/QStringPrinter.h"

#include <gtest/gtest.h>

TEST(NodeSafety, RemovedNodesStayReadable)
{
    auto doc = html("<div><p class=a>one <b>two</b></p></div>");
    auto p = doc->firstCSS(QStringLiteral("p"));
    auto b = doc->firstCSS(QStringLiteral("b"));
    auto classNode = doc->firstXPath(QStringLiteral("//p/@class"));
    auto div = doc->firstCSS(QStringLiteral("div"));

    div->removeChildElement(p);
    EXPECT_EQ(doc->searchCSS(QStringLiteral("p")).count(), 0);
    // The removed subtree is detached, not freed: objects standing for it still work.
    EXPECT_EQ(p->elementName(), QStringLiteral("p"));
    EXPECT_EQ(p->attribute(QStringLiteral("class")), QStringLiteral("a"));
    EXPECT_EQ(b->parentElement()->elementName(), QStringLiteral("p"));
    EXPECT_EQ(classNode->elementName(), QStringLiteral("class"));
    EXPECT_FALSE(p->parentElement());
    // Removing it again, or moving it back, is fine too.
    div->removeChildElement(p);
    p->setParentElement(div);
    EXPECT_EQ(div->text(), QStringLiteral("one two"));

    // Replacing an element's content or removing an attribute keeps the old objects usable.
    p->setTextContent(QStringLiteral("new"));
    EXPECT_EQ(b->elementName(), QStringLiteral("b"));
    EXPECT_EQ(b->text(), QStringLiteral("two"));
    p->setAttribute(QStringLiteral("class"), std::nullopt);
    EXPECT_EQ(p->attribute(QStringLiteral("class")), std::nullopt);
    EXPECT_EQ(classNode->elementName(), QStringLiteral("class"));
    EXPECT_FALSE(classNode->parentElement());
    EXPECT_EQ(doc->firstCSS(QStringLiteral("div"))->toHTML(), QStringLiteral("<div><p>new</p></div>"));
}

TEST(NodeSafety, RemovingTheRootElementLeavesTheDocumentUsable)
{
    auto doc = html("<p>x</p>");
    auto root = doc->firstXPath(QStringLiteral("/html"));
    auto p = doc->firstCSS(QStringLiteral("p"));
    p->removeChildElement(root);
    EXPECT_EQ(root->elementName(), QStringLiteral("html"));
    EXPECT_EQ(doc->searchXPath(QStringLiteral("/html")).count(), 0);
    // The document still answers from its (now detached) root element.
    EXPECT_EQ(doc->text(), QStringLiteral("x"));
    EXPECT_EQ(doc->firstCSS(QStringLiteral("p")), nullptr);
    EXPECT_TRUE(doc->toHTML()->startsWith(QStringLiteral("<!DOCTYPE")));
}

TEST(NodeSafety, NodesOfAnotherDocument)
{
    auto first = html("<div id=one><p>1</p></div>");
    auto target = first->firstCSS(QStringLiteral("#one"));
    std::shared_ptr<XMLElement> removed;
    std::shared_ptr<XMLElement> moved;
    {
        auto second = html("<section><i>2</i><b>3</b></section>");
        removed = second->firstCSS(QStringLiteral("i"));
        moved = second->firstCSS(QStringLiteral("b"));
        // A node of the second document removed through the first.
        target->removeChildElement(removed);
        EXPECT_EQ(second->firstCSS(QStringLiteral("section"))->text(), QStringLiteral("3"));
        // A node of the second document moved into the first: its names
        // move to the first document's dictionary.
        moved->setParentElement(target);
    }
    // The second document is gone; its nodes are not.
    EXPECT_EQ(removed->elementName(), QStringLiteral("i"));
    EXPECT_EQ(removed->text(), QStringLiteral("2"));
    EXPECT_EQ(target->text(), QStringLiteral("13"));
    EXPECT_EQ(moved->parentElement()->attribute(QStringLiteral("id")), QStringLiteral("one"));

    // And the other way round: the first document goes while a node moved out of it stays.
    auto third = xml("<r><x:q xmlns:x='urn:x'>4</x:q></r>");
    auto q = third->firstXPath(QStringLiteral("//*[local-name()='q']"));
    {
        auto fourth = xml("<s/>");
        auto s = fourth->firstXPath(QStringLiteral("/s"));
        q->setParentElement(s);
        third.reset();
        EXPECT_EQ(s->toXMLString(), QStringLiteral("<s><x:q xmlns:x=\"urn:x\">4</x:q></s>"));
    }
    EXPECT_EQ(q->elementName(), QStringLiteral("q"));
    EXPECT_EQ(q->parentElement()->elementName(), QStringLiteral("s"));
}

TEST(NodeSafety, MovedTextNodesAreNotMergedAway)
{
    // libxml2's xmlAdd* calls merge a text node into a neighbouring one and free it.
    auto doc = html("<p>a</p><p>b</p><p>c</p>");
    auto first = doc->firstXPath(QStringLiteral("//p[1]"));
    auto b = doc->firstXPath(QStringLiteral("//p[2]/text()"));
    auto c = doc->firstXPath(QStringLiteral("//p[3]/text()"));
    auto a = doc->firstXPath(QStringLiteral("//p[1]/text()"));
    b->setParentElement(first);
    a->insertSiblingBefore(c);
    a->insertSiblingAfter(doc->firstXPath(QStringLiteral("//p[2]")));
    EXPECT_EQ(b->elementName(), QStringLiteral("text"));
    EXPECT_EQ(b->parentElement()->elementName(), QStringLiteral("p"));
    EXPECT_EQ(c->text(), QStringLiteral("c"));
    EXPECT_EQ(first->text(), QStringLiteral("cab"));
    b->setTextContent(QStringLiteral("B"));
    EXPECT_EQ(first->text(), QStringLiteral("caB"));
}

TEST(NodeSafety, NodesWithoutAttributesAnswerNone)
{
    auto doc = html("<!DOCTYPE html><html lang=en><body class=b></body></html>");
    auto documentNode = doc->firstXPath(QStringLiteral("/html"))->parentElement();
    ASSERT_TRUE(documentNode);
    EXPECT_EQ((*documentNode)[QStringLiteral("lang")], std::nullopt);
    EXPECT_EQ(documentNode->classAttribute(), std::nullopt);
    documentNode->setAttribute(QStringLiteral("x"), QStringLiteral("1"));
    documentNode->setAttribute(QStringLiteral("x"), std::nullopt);
    EXPECT_EQ(documentNode->attribute(QStringLiteral("x")), std::nullopt);
    // The document node is not movable, and text and attributes have no attributes.
    doc->bodyElement()->insertSiblingBefore(documentNode);
    doc->bodyElement()->removeChildElement(documentNode);
    EXPECT_EQ(doc->firstXPath(QStringLiteral("//body/text()")), nullptr);
    auto attribute = doc->firstXPath(QStringLiteral("//@class"));
    EXPECT_EQ((*attribute)[QStringLiteral("class")], std::nullopt);
    EXPECT_EQ(doc->bodyElement()->classAttribute(), QStringLiteral("b"));
}

TEST(NodeSafety, NamespaceNodesOutliveTheirResult)
{
    // libxml2 frees the namespace nodes of a result with the result.
    auto doc = xml("<r xmlns='urn:d' xmlns:a='urn:a'><c/></r>");
    const XPathObject result = doc->searchXPath(QStringLiteral("/*/namespace::*"));
    QStringList seen;
    for (const auto &node : result)
        seen << node->elementName().value_or(QStringLiteral("-")) + u'=' + node->text().value_or(QString());
    seen.sort();
    EXPECT_EQ(seen, QStringList({QStringLiteral("-=urn:d"), QStringLiteral("a=urn:a"),
                                 QStringLiteral("xml=http://www.w3.org/XML/1998/namespace")}));

    auto a = doc->firstXPath(QStringLiteral("//*[local-name()='c']/namespace::a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), QStringLiteral("urn:a"));
    EXPECT_EQ(a->attribute(QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(a->parentElement()->elementName(), QStringLiteral("c"));
    EXPECT_EQ(a->searchXPath(QStringLiteral("..")).first()->elementName(), QStringLiteral("c"));
    EXPECT_EQ(a->toHTML(), std::nullopt);
    EXPECT_FALSE(a->nextElementSibling());
    // Edits with or on a namespace node change nothing.
    auto c = a->parentElement();
    a->setTextContent(QStringLiteral("x"));
    a->setParentElement(c);
    c->insertSiblingBefore(a);
    c->removeChildElement(a);
    EXPECT_EQ(
        doc->toXMLString(),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r xmlns=\"urn:d\" xmlns:a=\"urn:a\"><c/></r>\n"));
}
