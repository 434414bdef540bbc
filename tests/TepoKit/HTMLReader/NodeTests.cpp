/*
 * Parses small HTML and XML strings with html() and xml(), then runs XPath and CSS searches and
 * edits on the nodes found and compares the results with literal text. Nodes are held by shared
 * pointers, so a variable taken before an edit still stands for the same node after it, and later
 * checks read the edit through it or through a fresh search. Steps within a test build on each
 * other: each expected string depends on the edits above it, so reordering or dropping one changes
 * the values below. Values that may be missing are optionals, and the tests keep none apart from
 * empty text.
 */
#include "TepoKit/HTMLReader/Parsing.h"
#include "TepoKit/HTMLReader/XMLElement.h"

#include "tests/TepoKit/HTMLReader/Documents.h"
#include "tests/TepoKit/HTMLReader/QStringPrinter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Renders each node of a result as name=text, with ? for a part that is none, so one list
// comparison checks names, texts, order and count. A result without nodes gives an empty list,
// because its begin equals its end.
QStringList names(const XPathObject &object)
{
    QStringList list;
    for (const auto &node : object)
        list << node->elementName().value_or(QStringLiteral("?")) + u'=' + node->text().value_or(QStringLiteral("?"));
    return list;
}

} // namespace

TEST(Node, ReadsTextMarkupAndAttributes)
{
    // The source mixes an empty, an unquoted and a valueless attribute, so the serialised forms
    // below show what is normalised: id=p1 comes back quoted, and hidden differs between HTML and
    // XML.
    auto doc = html("<div><p class='' id=p1 hidden>One <b>two</b></p><img "
                    "src='a.png' alt=\"A &amp; B\"><p class='x y'>3</p></div>");
    auto p = doc->firstXPath(QStringLiteral("//p"));
    // ASSERT rather than EXPECT, since the lines below dereference p and the test must stop here
    // if nothing was found.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text(), QStringLiteral("One two"));
    // libxml2 formats HTML: a line break after a block element with a sibling,
    // which inner HTML keeps.
    EXPECT_EQ(p->innerHTML(), QStringLiteral("One <b>two</b>\n"));
    EXPECT_EQ(p->toHTML(), QStringLiteral("<p class=\"\" id=\"p1\" hidden>One <b>two</b></p>\n"));
    // XML has no valueless attributes, so hidden is written with an empty value. The line break
    // that the HTML form ends with is absent here.
    EXPECT_EQ(p->toXMLString(), QStringLiteral("<p class=\"\" id=\"p1\" hidden=\"\">One <b>two</b></p>"));
    EXPECT_EQ(p->elementName(), QStringLiteral("p"));
    // An empty class is the empty text, a valueless attribute too; a missing one
    // is none.
    EXPECT_EQ(p->classAttribute(), QString());
    // QString() equals any empty string but never an optional without a value, so this passes only
    // if the attribute is present and empty. The title check below is the opposite case.
    EXPECT_EQ((*p)[QStringLiteral("hidden")], QString());
    EXPECT_EQ((*p)[QStringLiteral("id")], QStringLiteral("p1"));
    EXPECT_EQ((*p)[QStringLiteral("title")], std::nullopt);

    auto img = doc->firstCSS(QStringLiteral("img"));
    // An element without content still has inner HTML, which is empty text and not none.
    EXPECT_EQ(img->innerHTML(), QString());
    EXPECT_EQ(img->classAttribute(), std::nullopt);
    EXPECT_EQ(img->attribute(QStringLiteral("alt")), QStringLiteral("A & B"));
    EXPECT_EQ(img->attribute(QStringLiteral("src")), QStringLiteral("a.png"));

    // A text node's inner HTML is its serialised text.
    auto textNode = doc->firstXPath(QStringLiteral("//p/text()"));
    // The b element splits the paragraph's text, so the first text node is "One " with its
    // trailing space, not "One two".
    EXPECT_EQ(textNode->innerHTML(), QStringLiteral("One "));
}

TEST(Node, EditsTextNamesAndAttributes)
{
    auto doc = html("<p><b>old</b></p>");
    auto p = doc->firstCSS(QStringLiteral("p"));
    // Texts that would change if they were read as markup: "&amp; stays &lt;" would come back as
    // "& stays <" if its entities were decoded on the way in.
    const QString literal[] = {QStringLiteral("a & b < c > d"), QStringLiteral("&amp; stays &lt;"),
                               QStringLiteral("plain")};
    for (const QString &text : literal) {
        // The first pass also replaces the b element, so from here on the paragraph holds text
        // alone.
        p->setTextContent(text);
        EXPECT_EQ(p->text(), text);
        EXPECT_EQ(p->textContent(), text);
    }
    // None leaves the content alone instead of clearing it, so the text is still the last one set
    // by the loop.
    p->setTextContent(std::nullopt);
    EXPECT_EQ(p->text(), QStringLiteral("plain"));

    // A text node takes its text literally too.
    auto textNode = doc->firstXPath(QStringLiteral("//p/text()"));
    textNode->setTextContent(QStringLiteral("x &amp; y"));
    EXPECT_EQ(p->text(), QStringLiteral("x &amp; y"));

    p->setElementName(QStringLiteral("div"));
    EXPECT_EQ(p->elementName(), QStringLiteral("div"));
    // None is ignored for a name, while for an attribute, further down, it means removal.
    p->setElementName(std::nullopt);
    EXPECT_EQ(p->elementName(), QStringLiteral("div"));

    p->setAttribute(QStringLiteral("data-x"), QStringLiteral("1 & 2"));
    EXPECT_EQ(p->attribute(QStringLiteral("data-x")), QStringLiteral("1 & 2"));
    p->setAttribute(QStringLiteral("data-x"), QStringLiteral("3"));
    EXPECT_EQ(p->attribute(QStringLiteral("data-x")), QStringLiteral("3"));
    p->setAttribute(QStringLiteral("data-x"), std::nullopt);
    EXPECT_EQ(p->attribute(QStringLiteral("data-x")), std::nullopt);
    // The text holds a literal "&amp;", so serialising escapes its ampersand once more and gives
    // "&amp;amp;". The new name is found by a search, and the removed data-x leaves no trace in
    // the markup.
    EXPECT_EQ(doc->firstXPath(QStringLiteral("//div"))->toHTML(), QStringLiteral("<div>x &amp;amp; y</div>"));
}

TEST(Node, XPathAnswersEveryResultType)
{
    auto doc = html("<ul><li>a</li><li>b</li></ul>");
    const XPathObject count = doc->searchXPath(QStringLiteral("count(//li)"));
    EXPECT_EQ(count.kind(), XPathObject::Kind::Number);
    EXPECT_EQ(count.number(), 2.0);
    // count() is the number of nodes in the result, not the value of the expression: here the
    // number is 2 and the node count 0.
    EXPECT_EQ(count.count(), 0);
    EXPECT_FALSE(count.first());

    const XPathObject string = doc->searchXPath(QStringLiteral("string(//li[2])"));
    EXPECT_EQ(string.string(), QStringLiteral("b"));
    EXPECT_EQ(string.begin(), string.end());
    EXPECT_EQ(doc->searchXPath(QStringLiteral("boolean(//li)")).boolValue(), true);
    // A number or a string holds no node, so asking for the first one gives null even though the
    // expression itself succeeds.
    EXPECT_FALSE(doc->firstXPath(QStringLiteral("count(//li)")));
    EXPECT_FALSE(doc->firstXPath(QStringLiteral("string(//li)")));

    // No match, an invalid expression and an unknown prefix are all none.
    const char *nothing[] = {"//table", "//li[", "//x:li"};
    for (const char *xpath : nothing) {
        const XPathObject object = doc->searchXPath(QString::fromUtf8(xpath));
        EXPECT_EQ(object.kind(), XPathObject::Kind::none) << xpath;
        EXPECT_EQ(object.count(), 0);
        EXPECT_FALSE(object.first());
        EXPECT_EQ(object.begin(), object.end());
    }

    const XPathObject items = doc->searchXPath(QStringLiteral("//li"));
    EXPECT_EQ(names(items), QStringList({QStringLiteral("li=a"), QStringLiteral("li=b")}));
    // Indexes here start at 0 while XPath positions start at 1, so items[1] is the node that
    // //li[2] selects.
    EXPECT_EQ(items[1]->text(), QStringLiteral("b"));
    const auto set = items.nodeSet();
    EXPECT_EQ(set->first()->text(), QStringLiteral("a"));
    EXPECT_EQ(set->last()->text(), QStringLiteral("b"));
    // Indexes outside the set give null, both one past the end of the two items and below zero.
    EXPECT_FALSE(set->at(2));
    EXPECT_FALSE(set->at(-1));
    EXPECT_EQ(set->text(), QStringLiteral("ab"));
    // Markup of several nodes is joined with line breaks, while text() above joins with nothing:
    // "ab" against "a\nb" for the inner HTML.
    EXPECT_EQ(set->toHTML(), QStringLiteral("<li>a</li>\n<li>b</li>"));
    EXPECT_EQ(set->innerHTML(), QStringLiteral("a\nb"));
    EXPECT_EQ(XMLNodeSet().first(), nullptr);
    EXPECT_EQ(XMLNodeSet().text(), std::nullopt);

    // Attributes come back as attribute nodes; nodes with empty text join to
    // none.
    EXPECT_EQ(names(html("<a href='x'></a><a href='y'></a>")->searchXPath(QStringLiteral("//@href"))),
              QStringList({QStringLiteral("href=x"), QStringLiteral("href=y")}));
    EXPECT_EQ(html("<p></p><p></p>")->searchXPath(QStringLiteral("//p")).nodeSet()->text(), std::nullopt);
}

TEST(Node, SearchesStayIndependentOfEachOther)
{
    // Searches of one document share libxml2's evaluation context.
    auto x = xml("<r xmlns:m='urn:m'><m:a>1</m:a><p>2</p></r>");
    // The prefix is bound for this one search. If the binding stayed in the shared context, the
    // same expression without it on the next line would find the node instead of being none.
    EXPECT_EQ(x->searchXPath(QStringLiteral("//n:a"), {{QStringLiteral("n"), QStringLiteral("urn:m")}}).count(), 1);
    EXPECT_EQ(x->searchXPath(QStringLiteral("//n:a")).kind(), XPathObject::Kind::none);
    // Fails during evaluation, inside a predicate and nested parentheses. The two searches after
    // it check that nothing of the failed one is left behind, neither an error nor a wrong context
    // position or size.
    x->searchXPath(QStringLiteral("//p[nosuchfunction(((1)))]"));
    EXPECT_EQ(x->firstXPath(QStringLiteral("//p"))->text(), QStringLiteral("2"));
    EXPECT_EQ(x->searchXPath(QStringLiteral("count(//p[position() = last()])")).number(), 1.0);
}

TEST(Node, SearchesRelativeToTheNode)
{
    // Three paragraphs at different places: a child of the div, a deeper descendant of it, and one
    // outside. Their counts tell the kinds of search below apart.
    auto doc = html("<div id=a><p>1</p><span><p>2</p></span></div><p>3</p>");
    auto div = doc->firstCSS(QStringLiteral("#a"));
    EXPECT_EQ(names(div->searchXPath(QStringLiteral("p"))), QStringList({QStringLiteral("p=1")}));
    // A path with leading slashes starts at the document's root whichever node it is asked of, so
    // the outer paragraph counts too. The CSS search on the next line stays below the div and
    // finds 2.
    EXPECT_EQ(div->searchXPath(QStringLiteral("//p")).count(), 3);
    EXPECT_EQ(div->searchCSS(QStringLiteral("p")).count(), 2);
    EXPECT_EQ(doc->searchCSS(QStringLiteral("p")).count(), 3);
    // Every alternative of a group is limited to the node.
    EXPECT_EQ(names(div->searchCSS(QStringLiteral("span, p"))),
              QStringList({QStringLiteral("p=1"), QStringLiteral("span=2"), QStringLiteral("p=2")}));
    EXPECT_FALSE(div->firstCSS(QStringLiteral("!")));
    EXPECT_EQ(div->searchCSS(QStringLiteral("!")).kind(), XPathObject::Kind::none);

    auto x = xml("<r xmlns:m='urn:m'><m:a>1</m:a><a>2</a></r>");
    // The search's prefix n differs from the document's m. What matches is the namespace URI, so
    // the a element without a namespace is not found.
    EXPECT_EQ(x->searchXPath(QStringLiteral("//n:a"), {{QStringLiteral("n"), QStringLiteral("urn:m")}}).first()->text(),
              QStringLiteral("1"));
    EXPECT_EQ(x->searchCSS(QStringLiteral("n|a"), {{QStringLiteral("n"), QStringLiteral("urn:m")}}).count(), 1);
    EXPECT_EQ(x->searchXPath(QStringLiteral("//n:a")).kind(), XPathObject::Kind::none);
}

TEST(Node, NavigatesParentsAndElementSiblings)
{
    auto doc = html("<body><p>1</p> text <!-- c --><i>2</i></body>");
    auto p = doc->firstCSS(QStringLiteral("p"));
    // Steps over the text and the comment between the two elements.
    auto i = p->nextElementSibling();
    ASSERT_TRUE(i);
    EXPECT_EQ(i->text(), QStringLiteral("2"));
    EXPECT_FALSE(i->nextElementSibling());
    EXPECT_EQ(i->previousElementSibling()->text(), QStringLiteral("1"));
    EXPECT_FALSE(p->previousElementSibling());
    EXPECT_EQ(p->parentElement()->elementName(), QStringLiteral("body"));

    // Above the root element is the document node, and above that nothing.
    auto root = doc->firstXPath(QStringLiteral("/html"));
    auto documentNode = root->parentElement();
    ASSERT_TRUE(documentNode);
    EXPECT_FALSE(documentNode->parentElement());
    // The document node's text gathers that of the whole tree, without the comment's content.
    EXPECT_EQ(documentNode->text(), QStringLiteral("1 text 2"));
}

TEST(Node, MovesAndRemovesNodes)
{
    auto doc = html("<div id=a><p>1</p><p>2</p></div><div id=b><p>3</p></div>");
    auto a = doc->firstCSS(QStringLiteral("#a"));
    auto b = doc->firstCSS(QStringLiteral("#b"));
    auto one = doc->firstXPath(QStringLiteral("//p[.='1']"));
    auto three = doc->firstXPath(QStringLiteral("//p[.='3']"));

    // The moved node becomes the last child of its new parent, so b reads 3 and then 1.
    one->setParentElement(b);
    EXPECT_EQ(b->text(), QStringLiteral("31"));
    // The argument is what moves, and it lands before the object called. The body now holds a with
    // 2, then 3, then b with 1, which reads "231".
    b->insertSiblingBefore(three);
    EXPECT_EQ(doc->firstXPath(QStringLiteral("//body"))->text(), QStringLiteral("231"));
    EXPECT_EQ(doc->firstXPath(QStringLiteral("//body"))->innerHTML(),
              QStringLiteral("\n<div id=\"a\"><p>2</p></div>\n<p>3</p>\n<div "
                             "id=\"b\"><p>1</p></div>\n"));
    // Takes 1 out of b and puts it right after a, giving 2, 1, 3 and an empty b.
    a->insertSiblingAfter(one);
    EXPECT_EQ(doc->firstXPath(QStringLiteral("//body"))->text(), QStringLiteral("213"));

    // Removal works on any node of the tree, child or not.
    b->removeChildElement(a);
    // The 2 went with a, because removal takes the whole subtree.
    EXPECT_EQ(doc->firstXPath(QStringLiteral("//body"))->text(), QStringLiteral("13"));
    EXPECT_EQ(doc->searchCSS(QStringLiteral("#a")).count(), 0);
    // Edits with none change nothing.
    b->setParentElement(nullptr);
    b->insertSiblingBefore(nullptr);
    b->removeChildElement(nullptr);
    EXPECT_EQ(doc->firstXPath(QStringLiteral("//body"))->text(), QStringLiteral("13"));
    // A node moved into itself or below itself stays where it is.
    auto body = doc->firstXPath(QStringLiteral("//body"));
    // The body contains b, so carrying out this move or the next would make a node its own
    // ancestor and close the tree into a loop.
    body->setParentElement(b);
    b->insertSiblingBefore(body);
    b->setParentElement(b);
    EXPECT_EQ(doc->firstXPath(QStringLiteral("//body"))->text(), QStringLiteral("13"));
}

TEST(Node, SearchesAnswerInDocumentOrderAfterEdits)
{
    auto doc = html("<div id=a><p>1</p><p>2</p><p>3</p></div><div id=b><p>4</p></div>");
    auto other = html("<p>5</p>");
    const auto texts = [](const XPathObject &object) {
        QString joined;
        for (const auto &node : object)
            joined += node->text().value_or(QStringLiteral("?"));
        return joined;
    };
    // Searched once before each edit, so that any order the first search
    // noted would be stale for the next.
    EXPECT_EQ(texts(doc->searchXPath(QStringLiteral("//p"))), QStringLiteral("1234"));
    EXPECT_EQ(texts(other->searchXPath(QStringLiteral("//p"))), QStringLiteral("5"));
    auto b = doc->firstCSS(QStringLiteral("#b"));
    auto one = doc->firstXPath(QStringLiteral("//p[.='1']"));
    one->setParentElement(b);
    EXPECT_EQ(texts(doc->searchXPath(QStringLiteral("//p"))), QStringLiteral("2341"));
    // A div adds the text of its paragraphs before they add their own: 23, 2, 3 for the first div,
    // then 41, 4, 1 for the second.
    EXPECT_EQ(texts(doc->searchXPath(QStringLiteral("//p | //div"))), QStringLiteral("23234141"));

    // The inserted paragraph comes from another document, so any order noted there has no meaning
    // among its new neighbours.
    doc->firstXPath(QStringLiteral("//p[.='2']"))->insertSiblingBefore(other->firstXPath(QStringLiteral("//p")));
    EXPECT_EQ(texts(doc->searchXPath(QStringLiteral("//p"))), QStringLiteral("52341"));
    doc->firstXPath(QStringLiteral("//p[.='3']"))->insertSiblingAfter(one);
    EXPECT_EQ(texts(doc->searchXPath(QStringLiteral("//p"))), QStringLiteral("52314"));

    // A removed subtree answers in its own order too.
    b->insertSiblingBefore(doc->firstXPath(QStringLiteral("//p[.='4']")));
    auto four = doc->firstXPath(QStringLiteral("//p[.='4']"));
    b->setParentElement(four);
    // Paragraph 4 now holds its own text, the empty b and then a, with 5, 2, 3 and 1 inside. The
    // relative search below covers descendants only, so 4 itself is not in the answer.
    doc->firstCSS(QStringLiteral("#a"))->setParentElement(four);
    doc->firstCSS(QStringLiteral("body"))->removeChildElement(four);
    EXPECT_EQ(texts(four->searchXPath(QStringLiteral(".//p"))), QStringLiteral("5231"));
}

TEST(Node, UnionsAnswerAsLibxml2sOwnEvaluation)
{
    // Unions at the top of an expression are evaluated one alternative at a
    // time; in parentheses libxml2 evaluates them itself. Both must agree.
    auto doc = html("<div><a href='1' title='x|y'>|</a><b>2</b><a href='3'>3</a><i>4</i></div>");
    // A bar splits the expression only at the top level, not in quotes, predicates or parentheses.
    // It also binds tighter than = and "and", so "//a = //b | //i" compares //a with a union and
    // answers a boolean. The rest mix in duplicates, empty sets, operands that are not node sets,
    // and broken syntax.
    const char *expressions[] = {
        "//b | //a | //a",
        "//a/text() | //a/@href | //div",
        "//a[@title='x|y'] | //i",
        "//a[. = \"|\"] | //i",
        "(//a | //b)[2] | //i",
        "//a | //nothing",
        "//nothing | //nomore",
        "//a | 1",
        "//a = //b | //i",
        "//a | //b and //i",
        "-count(//a) | //b",
        "//a | | //b",
        "//a | ]",
        "//a | //b[",
        "string(//a | //b)",
    };
    for (const char *expression : expressions) {
        const QString xpath = QString::fromUtf8(expression);
        const XPathObject split = doc->searchXPath(xpath);
        // The added parentheses put the union below the top level, so this is libxml2's own
        // answer, which serves as the expected value.
        const XPathObject whole = doc->searchXPath(u'(' + xpath + u')');
        EXPECT_EQ(split.kind(), whole.kind()) << expression;
        EXPECT_EQ(names(split), names(whole)) << expression;
        EXPECT_EQ(split.boolValue(), whole.boolValue()) << expression;
        EXPECT_EQ(split.number(), whole.number()) << expression;
        EXPECT_EQ(split.string(), whole.string()) << expression;
    }
    // The answer follows the document and not the expression: b comes before i, and the repeated
    // //b adds nothing.
    EXPECT_EQ(names(doc->searchXPath(QStringLiteral("//i | //b | //b"))),
              QStringList({QStringLiteral("b=2"), QStringLiteral("i=4")}));
    // Relative alternatives start at the node searched from.
    EXPECT_EQ(names(doc->firstXPath(QStringLiteral("//a"))->searchXPath(QStringLiteral("@title | text()"))),
              QStringList({QStringLiteral("title=x|y"), QStringLiteral("text=|")}));
}

TEST(Node, FindsAttributesByTheirExactName)
{
    auto root = xml("<r caf\u00e9='1' a='2'/>")->firstXPath(QStringLiteral("/r"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->attribute(QStringLiteral("caf\u00e9")), QStringLiteral("1"));
    EXPECT_EQ(root->attribute(QStringLiteral("a")), QStringLiteral("2"));
    // Near misses: no accent, other case, an embedded null that would cut the name to "a" if it
    // were passed as a C string, a lone surrogate that has no valid UTF-8 form, and the empty
    // name.
    const QString absent[] = {QStringLiteral("cafe"), QStringLiteral("A"), QStringLiteral("a") + QChar(0),
                              QStringLiteral("a") + QChar(0xd800), QString()};
    for (const QString &name : absent)
        EXPECT_EQ(root->attribute(name), std::nullopt) << name.toStdString();
}

// HTML documents keep short texts in a dictionary of their own or inside
// their nodes, and XML documents their names in theirs: nodes moved between
// the two kinds, then edited, must read the same and be freed once,
// whichever document goes first.
TEST(Node, MovesNodesBetweenHTMLAndXMLDocuments)
{
    auto page = html("<div id=a><p class=x>1 <b>two</b> </p></div>");
    auto feed = xml("<feed><entry kind='k'>3 <i>four</i></entry></feed>");
    auto p = page->firstCSS(QStringLiteral("p"));
    auto entry = feed->firstXPath(QStringLiteral("//entry"));
    auto root = feed->firstXPath(QStringLiteral("/feed"));
    auto div = page->firstCSS(QStringLiteral("#a"));

    p->setParentElement(root);
    entry->setParentElement(div);
    // Both documents go while root and div still stand for nodes in their trees, each of which now
    // holds a subtree from the other kind of document.
    page.reset();
    feed.reset();
    EXPECT_EQ(root->toXMLString(), QStringLiteral("<feed><p class=\"x\">1 <b>two</b> </p></feed>"));
    EXPECT_EQ(div->text(), QStringLiteral("3 four"));

    p->setElementName(QStringLiteral("q"));
    p->setAttribute(QStringLiteral("class"), QStringLiteral("y"));
    // Searching from a node must still work once the document object it came from is gone.
    p->firstXPath(QStringLiteral("b/text()"))->setTextContent(QStringLiteral("2"));
    entry->setElementName(QStringLiteral("span"));
    entry->setAttribute(QStringLiteral("kind"), std::nullopt);
    entry->firstXPath(QStringLiteral("text()"))->setTextContent(QStringLiteral("three "));
    EXPECT_EQ(root->toXMLString(), QStringLiteral("<feed><q class=\"y\">1 <b>2</b> </q></feed>"));
    EXPECT_EQ(div->toHTML(), QStringLiteral("<div id=\"a\"><span>three <i>four</i></span></div>"));
    // Drops the object for the feed element while p, which sits below it, is still in use and must
    // stay readable.
    root.reset();
    EXPECT_EQ(p->text(), QStringLiteral("1 2 "));
}

// A parsed HTML document's elements are numbered for the searches' sort as
// the parser makes them: where the parser implies, closes or appends
// elements on its own, searches must still answer in the tree's order.
TEST(Node, SearchesOfAParsedDocumentAnswerInTheTreesOrder)
{
    // Leaves out the html, head and body tags and many end tags, and puts elements after the
    // closing html tag, so the parser has to build much of the structure itself.
    auto doc = html("<!-- c --> lead <title>t</title><p>one<div>two</div><p>three<ul><li>a<li>b</ul>"
                    "<table><td>c<td>d</table></html><b>after</b><i>last</i>");
    QStringList inTree;
    // Collects names parent first, which is document order. It moves by first child and next
    // sibling, and each search in it selects a single node, so the expected list does not depend
    // on the sorting under test. The std::function type is what lets the lambda call itself.
    const std::function<void(const std::shared_ptr<XMLElement> &)> walk = [&](const auto &node) {
        inTree << node->elementName().value_or(QString());
        for (auto child = node->firstXPath(QStringLiteral("*[1]")); child; child = child->nextElementSibling())
            walk(child);
    };
    for (auto top = doc->firstXPath(QStringLiteral("/*[1]")); top; top = top->nextElementSibling())
        walk(top);
    // Guards against a walk that finds little or nothing, which would make the comparisons below
    // pass too easily.
    ASSERT_GT(inTree.size(), 10);
    const auto elementNames = [](const XPathObject &found) {
        QStringList list;
        for (const auto &node : found)
            list << node->elementName().value_or(QString());
        return list;
    };
    EXPECT_EQ(elementNames(doc->searchXPath(QStringLiteral("//*"))), inTree);
    // Filtering keeps the tree's order. The pattern is anchored because a bare i or b would also
    // match names such as div or body.
    const QStringList some = inTree.filter(QRegularExpression(QStringLiteral("^(li|td|b|i|title)$")));
    // The alternatives are listed in an order unlike the tree's, so results merely joined one
    // after another would not match.
    EXPECT_EQ(elementNames(doc->searchXPath(QStringLiteral("//i | //td | //title | //b | //li"))), some);
}
