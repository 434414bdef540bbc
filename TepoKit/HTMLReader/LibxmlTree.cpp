#include "TepoKit/HTMLReader/LibxmlTree.h"

#include <QStringDecoder>

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <cstring>
#include <limits>
#include <mutex>

LibxmlTree::LibxmlTree(xmlDocPtr doc, bool ordered) : m_ordered(ordered)
{
    if (doc)
        m_docs.push_back(doc);
}

LibxmlTree::~LibxmlTree()
{
    for (const auto &[doc, context] : m_contexts)
        xmlXPathFreeContext(context);
    // Removed nodes first: freeing one may look at its document (its
    // dictionary, its ID table).
    for (xmlNodePtr node : m_detached)
        xmlFreeNode(node);
    for (xmlDocPtr doc : m_docs)
        xmlFreeDoc(doc);
}

std::shared_ptr<LibxmlTree> LibxmlTree::owner(std::shared_ptr<LibxmlTree> tree)
{
    // Merges can chain, so one step is not enough: a tree merged into a second one that later
    // merged into a third resolves to the third.
    while (tree && tree->m_mergedInto)
        tree = tree->m_mergedInto;
    return tree;
}

void LibxmlTree::merge(const std::shared_ptr<LibxmlTree> &a, const std::shared_ptr<LibxmlTree> &b)
{
    auto into = owner(a);
    auto from = owner(b);
    // When both already share an owner, going on would clear the lists just joined to themselves
    // and make the owner forward to itself, so owner() would loop forever.
    if (!into || !from || into == from)
        return;
    into->m_docs.insert(into->m_docs.end(), from->m_docs.begin(), from->m_docs.end());
    into->m_detached.insert(from->m_detached.begin(), from->m_detached.end());
    into->m_contexts.insert(into->m_contexts.end(), from->m_contexts.begin(), from->m_contexts.end());
    // The emptied owner still runs its destructor, which must find nothing left to free a second
    // time.
    from->m_docs.clear();
    from->m_detached.clear();
    from->m_contexts.clear();
    // Each side counted its elements from 1, so their numbers can collide until the next
    // orderElements().
    into->m_ordered = false;
    // Only ever towards the surviving owner, so forwarding never makes a cycle.
    from->m_mergedInto = into;
}

void LibxmlTree::keepDetached(xmlNodePtr node)
{
    if (node)
        m_detached.insert(node);
}

void LibxmlTree::forgetDetached(xmlNodePtr node)
{
    m_detached.erase(node);
}

namespace {

// Numbers the elements at and below `root` in document order, after `count`,
// the way xmlXPathOrderDocElems numbers a document. Entity references are
// not entered: their children belong to the entity's declaration.
void numberElements(xmlNodePtr root, std::ptrdiff_t &count)
{
    xmlNodePtr node = root;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            // The number itself is stored in the pointer, nothing is allocated. A root with two
            // children, the first holding one grandchild, gets -1, the first child -2, the
            // grandchild -3 and the second child -4.
            node->content = reinterpret_cast<xmlChar *>(-(++count));
            if (node->children) {
                node = node->children;
                continue;
            }
        } else if (node == root && node->children &&
                   (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE)) {
            node = node->children;
            continue;
        }
        // Climbs to the nearest ancestor with a following sibling, but stops at root, whose own
        // siblings are not part of this walk.
        while (node && node != root && !node->next)
            node = node->parent;
        node = node && node != root ? node->next : nullptr;
    }
}

} // namespace

void LibxmlTree::orderElements()
{
    if (m_ordered)
        return;
    // One count across every tree: a search from a removed subtree may
    // meet nodes of the document too.
    std::ptrdiff_t count = 0;
    for (xmlDocPtr doc : m_docs)
        numberElements(reinterpret_cast<xmlNodePtr>(doc), count);
    // The set has no fixed order, so only the order within one removed subtree carries meaning.
    for (xmlNodePtr node : m_detached)
        numberElements(node, count);
    m_ordered = true;
}

xmlXPathContextPtr LibxmlTree::xpathContext(xmlDocPtr doc)
{
    for (const auto &[known, context] : m_contexts) {
        if (known == doc)
            return context;
    }
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    // A failed creation is not stored: the caller gets null and the next call tries again.
    if (context)
        m_contexts.emplace_back(doc, context);
    return context;
}

namespace LibxmlEnvironment {

namespace {

xmlParserInputPtr refuseExternalEntity(const char *, const char *, xmlParserCtxtPtr)
{
    return nullptr;
}

void ignoreStructuredError(void *, xmlErrorPtr) {}

void ignoreGenericError(void *, const char *, ...) {}

// libxml2's HTML documents have no dictionary, unlike its XML ones, and so
// every text of theirs is a block of its own: give the document the
// parser's dictionary as the XML parser does, so that the parser may keep
// short texts inside their node and runs of white space in the dictionary.
// Set at the start of every parse, since the options of each parse turn it
// off.
void startCompactDocument(void *context)
{
    const auto parser = static_cast<xmlParserCtxtPtr>(context);
    xmlSAX2StartDocument(context);
    xmlDocPtr doc = parser->myDoc;
    if (doc && !doc->dict && parser->dict && xmlDictReference(parser->dict) == 0) {
        doc->dict = parser->dict;
        parser->dictNames = 1;
    }
}

// The parser makes elements in document order, each after everything made
// before it (the last child of the open element, or the last node of the
// document): numbered as they are made, they are in the order
// LibxmlTree::orderElements gives, without a walk over the finished tree.
void startNumberedElement(void *context, const xmlChar *name, const xmlChar **attributes)
{
    const auto parser = static_cast<xmlParserCtxtPtr>(context);
    const xmlNodePtr parent = parser->node;
    xmlSAX2StartElement(context, name, attributes);
    const xmlNodePtr element = parser->node;
    auto *count = static_cast<std::ptrdiff_t *>(parser->_private);
    if (count && element && element != parent && element->type == XML_ELEMENT_NODE)
        element->content = reinterpret_cast<xmlChar *>(-(++*count));
}

} // namespace

ReusedParserContext::~ReusedParserContext()
{
    if (m_context)
        htmlFreeParserCtxt(m_context);
}

xmlParserCtxtPtr ReusedParserContext::get()
{
    constexpr int maxNames = 10000;
    if (m_context && m_context->dict && xmlDictSize(m_context->dict) > maxNames) {
        htmlFreeParserCtxt(m_context);
        m_context = nullptr;
    }
    if (!m_context) {
        m_context = htmlNewParserCtxt();
        if (m_context && m_prepare)
            m_prepare(m_context);
    }
    return m_context;
}

xmlDocPtr readHTML(xmlParserCtxtPtr context, QByteArrayView bytes, const char *encoding, int options)
{
    if (!context || !context->sax || bytes.size() > std::numeric_limits<int>::max())
        return nullptr;
    context->sax->startDocument = startCompactDocument;
    context->sax->startElement = startNumberedElement;
    std::ptrdiff_t elements = 0;
    context->_private = &elements;
    xmlDocPtr doc = htmlCtxtReadMemory(context, bytes.data(), int(bytes.size()), "", encoding,
                                       options | HTML_PARSE_NONET | HTML_PARSE_COMPACT);
    context->_private = nullptr;
    return doc;
}

void initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
        // Threads that start using libxml2 later inherit silence too.
        xmlThrDefSetStructuredErrorFunc(nullptr, ignoreStructuredError);
        xmlThrDefSetGenericErrorFunc(nullptr, ignoreGenericError);
    });
}

// Saves the thread's handlers before replacing them, so Quiet objects nest: an inner one puts the
// silent handlers back, the outermost the original ones. They must end in reverse order, on the
// thread that made them.
Quiet::Quiet()
    : m_structured(reinterpret_cast<void *>(xmlStructuredError)), m_structuredContext(xmlStructuredErrorContext),
      m_generic(reinterpret_cast<void *>(xmlGenericError)), m_genericContext(xmlGenericErrorContext)
{
    xmlSetStructuredErrorFunc(nullptr, ignoreStructuredError);
    xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
}

Quiet::~Quiet()
{
    xmlSetStructuredErrorFunc(m_structuredContext, reinterpret_cast<xmlStructuredErrorFunc>(m_structured));
    xmlSetGenericErrorFunc(m_genericContext, reinterpret_cast<xmlGenericErrorFunc>(m_generic));
}

std::optional<QString> strictUtf8(const unsigned char *bytes, qsizetype length)
{
    if (!bytes)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error instead of waiting for more bytes; a
    // leading byte order mark is kept as a character.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion to QString runs the decoder; with auto it would be deferred, and hasError()
    // below would have nothing to report yet.
    QString text = decoder.decode(QByteArrayView(reinterpret_cast<const char *>(bytes), length));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> strictUtf8(const unsigned char *zeroTerminated)
{
    if (!zeroTerminated)
        return std::nullopt;
    return strictUtf8(zeroTerminated, qsizetype(std::strlen(reinterpret_cast<const char *>(zeroTerminated))));
}

bool appendStrictUtf8(const unsigned char *zeroTerminated, QString &to)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(zeroTerminated));
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype start = to.size();
    // Grows `to` by its growth policy, so appending many texts stays linear.
    to.resize(start + decoder.requiredSpace(bytes.size()));
    const QChar *end = decoder.appendToBuffer(to.data() + start, bytes);
    if (decoder.hasError()) {
        to.resize(start);
        return false;
    }
    to.resize(end - to.constData());
    return true;
}

QString lenientUtf8(const unsigned char *bytes, qsizetype length)
{
    if (!bytes)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(reinterpret_cast<const char *>(bytes), length));
}

} // namespace LibxmlEnvironment
