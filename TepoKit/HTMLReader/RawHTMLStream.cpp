#include "TepoKit/HTMLReader/RawHTMLStream.h"

#include "TepoKit/HTMLReader/LibxmlTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/dict.h>
#include <libxml/tree.h>

#include <limits>

namespace {

struct Reading {
    RawHTMLStream::Handler *handler = nullptr;
    bool started = false;
};

Reading *readingOf(void *context)
{
    return static_cast<Reading *>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void startDocument(void *context)
{
    readingOf(context)->started = true;
}

void startElement(void *context, const xmlChar *name, const xmlChar **attributes)
{
    readingOf(context)->handler->startElement(name, attributes);
}

void endElement(void *context, const xmlChar *)
{
    readingOf(context)->handler->endElement();
}

void characters(void *context, const xmlChar *bytes, int length)
{
    readingOf(context)->handler->text(reinterpret_cast<const char *>(bytes), length);
}

void ignored(void *, const xmlChar *, int) {}

void comment(void *, const xmlChar *) {}

void processingInstruction(void *, const xmlChar *, const xmlChar *) {}

void internalSubset(void *, const xmlChar *, const xmlChar *, const xmlChar *) {}

// One parser context per thread, reused for every document read here, and
// made afresh once its dictionary of names has grown large (as
// RawHTMLDocument's). Its events go to the functions above instead of the
// tree builder; everything else (errors, options) is the parser's own.
class ReusedContext {
public:
    ~ReusedContext()
    {
        if (m_context)
            htmlFreeParserCtxt(m_context);
    }
    htmlParserCtxtPtr get()
    {
        constexpr int maxNames = 10000;
        if (m_context && m_context->dict && xmlDictSize(m_context->dict) > maxNames) {
            htmlFreeParserCtxt(m_context);
            m_context = nullptr;
        }
        if (!m_context) {
            m_context = htmlNewParserCtxt();
            if (m_context && m_context->sax) {
                htmlSAXHandler *sax = m_context->sax;
                sax->startDocument = startDocument;
                sax->endDocument = nullptr;
                sax->startElement = startElement;
                sax->endElement = endElement;
                sax->characters = characters;
                sax->cdataBlock = characters;
                sax->ignorableWhitespace = ignored;
                sax->comment = comment;
                sax->processingInstruction = processingInstruction;
                sax->internalSubset = internalSubset;
            }
        }
        return m_context;
    }

private:
    htmlParserCtxtPtr m_context = nullptr;
};

thread_local htmlParserCtxtPtr reading = nullptr;

// The document the serialiser writes elements for: an HTML one, as the
// tree's, so that attribute values are escaped as the tree's are.
class MarkupDocument {
public:
    ~MarkupDocument()
    {
        if (m_doc)
            xmlFreeDoc(m_doc);
        if (m_buffer)
            xmlBufferFree(m_buffer);
    }
    xmlDocPtr doc()
    {
        if (!m_doc)
            m_doc = htmlNewDocNoDtD(nullptr, nullptr);
        return m_doc;
    }
    xmlBufferPtr buffer()
    {
        if (!m_buffer)
            m_buffer = xmlBufferCreate();
        return m_buffer;
    }

private:
    xmlDocPtr m_doc = nullptr;
    xmlBufferPtr m_buffer = nullptr;
};

} // namespace

bool RawHTMLStream::read(const QByteArray &utf8, quint64 options, Handler &handler)
{
    LibxmlEnvironment::initialize();
    const LibxmlEnvironment::Quiet quiet;
    if (utf8.isEmpty() || utf8.size() > std::numeric_limits<int>::max() ||
        options > quint64(std::numeric_limits<int>::max()))
        return false;
    thread_local ReusedContext reused;
    htmlParserCtxtPtr context = reused.get();
    if (!context || !context->sax || reading)
        return false;
    Reading state{&handler};
    context->_private = &state;
    reading = context;
    // The tree's parse adds the same two options (LibxmlEnvironment::readHTML).
    xmlDocPtr doc = htmlCtxtReadMemory(context, utf8.constData(), int(utf8.size()), "", "UTF-8",
                                       int(options) | HTML_PARSE_NONET | HTML_PARSE_COMPACT);
    reading = nullptr;
    context->_private = nullptr;
    if (doc)
        xmlFreeDoc(doc);
    return state.started;
}

void RawHTMLStream::stop()
{
    if (reading)
        xmlStopParser(reading);
}

QString RawHTMLStream::emptyElementMarkup(const unsigned char *name, const unsigned char *const *attributes)
{
    thread_local MarkupDocument markup;
    xmlDocPtr doc = markup.doc();
    xmlBufferPtr buffer = markup.buffer();
    if (!doc || !buffer || !name)
        return QString();
    xmlNodePtr element = xmlNewDocNode(doc, nullptr, name, nullptr);
    if (!element)
        return QString();
    // As the tree builder gives an element its attributes: each value one
    // text, an attribute without a value none, unless HTML reads it as a
    // boolean, whose value is then its name.
    for (const unsigned char *const *at = attributes; at && at[0]; at += 2) {
        const xmlChar *value = at[1];
        if (!value && htmlIsBooleanAttr(at[0]))
            value = at[0];
        xmlNewProp(element, at[0], value);
    }
    xmlBufferEmpty(buffer);
    const LibxmlEnvironment::Quiet quiet;
    htmlNodeDump(buffer, doc, element);
    const QString written =
        QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlFreeNode(element);
    return written;
}
