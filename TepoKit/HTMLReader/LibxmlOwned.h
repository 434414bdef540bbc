#pragma once

// libxml2's allocations held by owning pointers, and the two node reads that
// the reader and the post renderer share.

#include <QString>

#include <memory>
#include <optional>

struct _xmlBuffer;
struct _xmlDoc;
struct _xmlNode;
struct _xmlOutputBuffer;

namespace Libxml {

struct Free {
    void operator()(void *memory) const;
};
struct BufferFree {
    void operator()(_xmlBuffer *buffer) const;
};
struct OutputBufferClose {
    void operator()(_xmlOutputBuffer *output) const;
};

// Text and arrays that libxml2 allocated (xmlNodeGetContent,
// xmlDocDumpMemory, xmlGetNsList), freed with xmlFree.
using String = std::unique_ptr<unsigned char, Free>;
template <typename T>
using Array = std::unique_ptr<T, Free>;
using Buffer = std::unique_ptr<_xmlBuffer, BufferFree>;
using OutputBuffer = std::unique_ptr<_xmlOutputBuffer, OutputBufferClose>;

// An empty buffer of `initialSize` bytes that doubles its size when it runs
// out (null when none can be made).
_xmlBuffer *growingBuffer(int initialSize = 4096);

// The node's text content; none when libxml2 gives none or it is not valid
// UTF-8.
std::optional<QString> content(_xmlNode *node);
// Appends content(node) to `to`; false, leaving `to` as it was, when that is
// none. The common element of a text, holding one text node or nothing, is
// decoded straight into `to`.
bool appendContent(_xmlNode *node, QString &to);
// The node written as HTML, invalid UTF-8 replaced; none when no buffer can
// be made.
std::optional<QString> htmlDump(_xmlDoc *doc, _xmlNode *node);
// The node written as XML, without indentation.
std::optional<QString> xmlDump(_xmlDoc *doc, _xmlNode *node);

} // namespace Libxml
