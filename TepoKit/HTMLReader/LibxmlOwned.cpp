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

std::optional<QString> content(_xmlNode *node)
{
    const String text(xmlNodeGetContent(node));
    return LibxmlEnvironment::strictUtf8(text.get());
}

namespace {

template <typename Dump>
std::optional<QString> dumped(Dump dump)
{
    const Buffer buffer(xmlBufferCreate());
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
