// Parses arbitrary bytes as HTML and as XML with the default options (bytes that are not
// UTF-8 as Latin-1 HTML), then
// searches, reads and edits the results, moving nodes between the two
// documents and dropping them in varying orders. An input whose first line
// starts with "#" also uses the rest of that line as a CSS selector and an
// XPath expression.
#include "TepoKit/HTMLReader/CSS.h"
#include "TepoKit/HTMLReader/Parsing.h"
#include "TepoKit/HTMLReader/XMLElement.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Takes edit choices from the input itself, cycling through it.
class Choices {
public:
    // Keeps the pointer without copying, so the bytes must outlive this object; an input of size
    // zero is allowed.
    Choices(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    unsigned next()
    {
        // The position is taken modulo the size below, so an empty input has to leave here. Every
        // choice is then 0.
        if (m_size == 0)
            return 0;
        // The position is mixed in so that a short input does not repeat the same choice forever.
        // The single byte 5 gives 5 first, then 5 ^ 131 = 134.
        const unsigned value = m_data[m_position % m_size] ^ unsigned(m_position * 131);
        ++m_position;
        return value;
    }
    template <typename T>
    const T &pick(const std::vector<T> &list)
    {
        // The list must not be empty, since its size is the divisor; edit() checks that before the
        // first pick. The result is a reference into the list, valid while the list is unchanged.
        return list[next() % list.size()];
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};

// Calls the accessors of one node and throws the results away: what counts is that they run at all
// on a node that may have been moved, renamed or cut off from its document.
void read(const std::shared_ptr<XMLElement> &node)
{
    // Null is accepted because the body and head elements are passed in without a check.
    if (!node)
        return;
    (void)node->text();
    (void)node->toHTML();
    (void)node->toXMLString();
    (void)node->innerHTML();
    (void)node->classAttribute();
    (void)node->elementName();
    (void)node->attribute(QStringLiteral("href"));
    (void)node->nextElementSibling();
    (void)node->previousElementSibling();
    if (auto parent = node->parentElement())
        (void)parent->elementName();
}

void readDocument(const SearchableNode &document)
{
    (void)document.text();
    (void)document.toHTML();
    (void)document.toXMLString();
    (void)document.innerHTML();
}

// Runs fixed queries, then the probe, and gathers the hits in one list. A node that matches
// several queries appears several times, so the edits can pick the same node as both operands.
std::vector<std::shared_ptr<XMLElement>> collect(const Searchable &searchable, const QString &probe)
{
    std::vector<std::shared_ptr<XMLElement>> nodes;
    // Besides elements these ask for text, attributes, namespace nodes, the root and the parent of
    // the top element, so that later edits also meet nodes that are not elements.
    const char *paths[] = {"//node()", "//@*", "/*/namespace::*", "/", "/*/.."};
    for (const char *path : paths) {
        const XPathObject result = searchable.searchXPath(QString::fromLatin1(path));
        // Not every result is a node set, hence the test. The middle index of a set of five is 2;
        // an empty set is asked for index 0.
        if (const auto set = result.nodeSet()) {
            (void)set->text();
            (void)set->innerHTML();
            (void)set->last();
            (void)set->at(set->count() / 2);
        }
        for (const auto &node : result)
            nodes.push_back(node);
    }
    const char *selectors[] = {"p",      "a[href]",      "img[src]", "div > p:first-child", "li:nth-child(2n+1)",
                               ".x, #y", "body *:not(p)"};
    for (const char *selector : selectors) {
        for (const auto &node : searchable.searchCSS(QString::fromLatin1(selector)))
            nodes.push_back(node);
    }
    // The probe goes through both languages whatever it was written in, so at least one of them
    // often has to cope with a malformed expression.
    if (!probe.isEmpty()) {
        (void)CSS::toXPath(probe);
        for (const auto &node : searchable.searchCSS(probe))
            nodes.push_back(node);
        for (const auto &node : searchable.searchXPath(probe))
            nodes.push_back(node);
    }
    return nodes;
}

// Each step draws three choices in a fixed order: target, operand, operation. The list itself
// never changes here, so the references stay valid and a node that was removed from its tree can
// be picked again.
void edit(Choices &choices, const std::vector<std::shared_ptr<XMLElement>> &nodes)
{
    if (nodes.empty())
        return;
    for (int step = 0; step < 24; ++step) {
        const auto &a = choices.pick(nodes);
        const auto &b = choices.pick(nodes);
        // Values 0 to 9 choose an edit or a search; 10 falls to the default, which just reads.
        switch (choices.next() % 11) {
        case 0:
            a->setParentElement(b);
            break;
        case 1:
            a->insertSiblingBefore(b);
            break;
        case 2:
            a->insertSiblingAfter(b);
            break;
        case 3:
            a->removeChildElement(b);
            break;
        case 4:
            a->setTextContent(QStringLiteral("t & <u>"));
            break;
        case 5:
            a->setAttribute(QStringLiteral("class"), QStringLiteral("x"));
            break;
        case 6:
            a->setAttribute(QStringLiteral("href"), std::nullopt);
            break;
        case 7:
            a->setElementName(QStringLiteral("span"));
            break;
        case 8:
            (void)a->searchCSS(QStringLiteral("p")).first();
            break;
        case 9:
            (void)a->searchXPath(QStringLiteral("..//text() | following::*[1] | @*"));
            break;
        default:
            read(a);
            break;
        }
        // The operand is read after every step, because an edit of one node may have changed the
        // tree around the other.
        read(b);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString probe;
    QByteArray markup = bytes;
    // For "#p\n<p>" the newline is at 2, so the probe is "p" and the markup starts at 3. Without a
    // newline the markup is empty. The limit of 64 counts bytes, before UTF-8 decoding.
    if (bytes.startsWith('#')) {
        const qsizetype end = bytes.indexOf('\n');
        probe = QString::fromUtf8(bytes.mid(1, end < 0 ? 64 : qMin<qsizetype>(end - 1, 64)));
        markup = end < 0 ? QByteArray() : bytes.mid(end + 1);
    }

    auto html = HTML(markup, std::nullopt, StringEncoding::utf8);
    auto xml = XML(markup, std::nullopt, StringEncoding::utf8);
    std::shared_ptr<HTMLDocument> htmlDocument = html.has_value() ? *html : nullptr;
    std::shared_ptr<XMLDocument> xmlDocument = xml.has_value() ? *xml : nullptr;
    // Bytes that are not UTF-8 still reach the parser: Latin-1 decodes anything.
    std::shared_ptr<HTMLDocument> latinDocument;
    // The Latin-1 document exists just when the UTF-8 one failed, so no more than two of the three
    // documents are ever set.
    if (!htmlDocument) {
        auto latin = HTML(markup, std::nullopt, StringEncoding::isoLatin1);
        latinDocument = latin.has_value() ? *latin : nullptr;
    }

    std::vector<std::shared_ptr<XMLElement>> nodes;
    // The braced list holds extra shared pointers, but they go with the loop, so they do not keep
    // a document alive past the reset further down.
    for (const std::shared_ptr<XMLDocument> &document :
         {std::shared_ptr<XMLDocument>(htmlDocument), xmlDocument, std::shared_ptr<XMLDocument>(latinDocument)}) {
        if (!document)
            continue;
        readDocument(*document);
        (void)document->namespaces();
        const auto found = collect(*document, probe);
        nodes.insert(nodes.end(), found.begin(), found.end());
    }
    for (const auto &document : {htmlDocument, latinDocument}) {
        if (document) {
            (void)document->titleText();
            read(document->bodyElement());
            read(document->headElement());
        }
    }

    // Starts from the whole input, probe line included. The same object serves both rounds of
    // edits, and its position runs on, so the second round does not simply replay the first.
    Choices choices(data, size);
    edit(choices, nodes);
    // Drop a document early, keep editing through the nodes, then read what is left.
    switch (choices.next() % 3) {
    // Resetting a pointer that is already null does nothing, so an input that failed to parse
    // passes through here unchanged.
    case 0:
        htmlDocument.reset();
        break;
    case 1:
        xmlDocument.reset();
        break;
    default:
        latinDocument.reset();
        break;
    }
    edit(choices, nodes);
    for (const std::shared_ptr<XMLDocument> &document :
         {std::shared_ptr<XMLDocument>(htmlDocument), xmlDocument, std::shared_ptr<XMLDocument>(latinDocument)}) {
        if (document) {
            readDocument(*document);
            (void)collect(*document, probe);
        }
    }
    // The stride limits this to 16 reads at most: 100 nodes give a stride of 7 and 15 reads, 15
    // nodes are all read.
    for (size_t i = 0; i < nodes.size(); i += 1 + nodes.size() / 16)
        read(nodes[i]);
    return 0;
}
