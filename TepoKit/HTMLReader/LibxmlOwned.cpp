#include "TepoKit/HTMLReader/LibxmlOwned.h"

#include "TepoKit/HTMLReader/LibxmlTree.h"

#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

namespace Libxml {

void Free::operator()(void *memory) const
{
    xmlFree(memory);
}

void BufferFree::operator()(_xmlBuffer *buffer) const
{
    xmlBufferFree(buffer);
}

void OutputBufferClose::operator()(_xmlOutputBuffer *output) const
{
    xmlOutputBufferClose(output);
}

_xmlBuffer *growingBuffer(int initialSize)
{
    xmlBufferPtr buffer = xmlBufferCreateSize(std::size_t(initialSize));
    // libxml2's default scheme grows a buffer to exactly what each write
    // needs: a reallocation, and so a copy of everything written so far, for
    // every tag and text of a long document.
    if (buffer)
        xmlBufferSetAllocationScheme(buffer, XML_BUFFER_ALLOC_DOUBLEIT);
    return buffer;
}

std::optional<QString> content(_xmlNode *node)
{
    if (!node)
        return std::nullopt;
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: {
        // The common element of a text, holding one text node or nothing, is
        // read without a buffer (a link's text, a list of many links).
        if (node->type == XML_ELEMENT_NODE) {
            const xmlNodePtr child = node->children;
            if (!child)
                return QString();
            if (child == node->last && child->type == XML_TEXT_NODE)
                return child->content ? LibxmlEnvironment::strictUtf8(child->content) : QString();
        }
        // What xmlNodeGetContent gives for a subtree, gathered into a buffer
        // that doubles: libxml2's own grows by each text's length.
        const Buffer buffer(growingBuffer(64));
        if (!buffer || xmlNodeBufGetContent(buffer.get(), node) != 0)
            return std::nullopt;
        return LibxmlEnvironment::strictUtf8(xmlBufferContent(buffer.get()), xmlBufferLength(buffer.get()));
    }
    default: {
        const String text(xmlNodeGetContent(node));
        return LibxmlEnvironment::strictUtf8(text.get());
    }
    }
}

bool appendContent(_xmlNode *node, QString &to)
{
    if (node && node->type == XML_ELEMENT_NODE) {
        const xmlNodePtr child = node->children;
        if (!child)
            return true;
        if (child == node->last && child->type == XML_TEXT_NODE)
            return !child->content || LibxmlEnvironment::appendStrictUtf8(child->content, to);
    }
    const std::optional<QString> text = content(node);
    if (text)
        to += *text;
    return text.has_value();
}

namespace {

template <typename Dump>
std::optional<QString> dumped(Dump dump)
{
    const Buffer buffer(growingBuffer());
    if (!buffer)
        return std::nullopt;
    dump(buffer.get());
    return LibxmlEnvironment::lenientUtf8(xmlBufferContent(buffer.get()), xmlBufferLength(buffer.get()));
}

} // namespace

std::optional<QString> htmlDump(_xmlDoc *doc, _xmlNode *node)
{
    return dumped([&](xmlBufferPtr buffer) { htmlNodeDump(buffer, doc, node); });
}

std::optional<QString> xmlDump(_xmlDoc *doc, _xmlNode *node)
{
    return dumped([&](xmlBufferPtr buffer) { xmlNodeDump(buffer, doc, node, 0, 0); });
}

} // namespace Libxml
