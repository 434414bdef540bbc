#include "TepoKit/HTMLReader/RawHTMLStream.h"

#include "TepoKit/HTMLReader/LibxmlOwned.h"
#include "TepoKit/HTMLReader/LibxmlTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cstring>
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

// Sends a new context's events to the functions above instead of the tree
// builder; everything else (errors, options) is the parser's own.
void prepare(xmlParserCtxtPtr context)
{
    htmlSAXHandler *sax = context->sax;
    if (!sax)
        return;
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

thread_local htmlParserCtxtPtr reading = nullptr;

// The document the serialiser writes elements for: an HTML one, as the
// tree's, so that attribute values are escaped as the tree's are.
class MarkupDocument {
public:
    ~MarkupDocument()
    {
        if (m_doc)
            xmlFreeDoc(m_doc);
    }
    xmlDocPtr doc()
    {
        if (!m_doc)
            m_doc = htmlNewDocNoDtD(nullptr, nullptr);
        return m_doc;
    }

private:
    xmlDocPtr m_doc = nullptr;
};

// How the serialiser writes an <img> whose every attribute has a value,
// for about a tenth of its cost: "<img", then ' name="value"' for each, then
// ">". Written only where the serialiser would write each value as it is
// held: in an address ("src", "href", "action") no character that it would
// percent-encode (anything but letters, digits and "-_.!~*'()@/:=?;#%,+"),
// elsewhere no control character and none of '&', '<', '>' and '"', which
// it would escape or quote otherwise; and no attribute that HTML reads as a
// boolean, whose value it leaves out. Empty for anything else, which the
// serialiser itself must write.
QString plainImageMarkup(const unsigned char *name, const unsigned char *const *attributes)
{
    if (qstrcmp(reinterpret_cast<const char *>(name), "img") != 0)
        return QString();
    // Which bytes each kind of value may hold as they are.
    enum : unsigned char { inText = 1, inAddress = 2 };
    static const std::array<unsigned char, 256> plain = [] {
        std::array<unsigned char, 256> table{};
        for (int byte = 0x20; byte < 0x100; ++byte)
            table[std::size_t(byte)] = byte == 0x7f || std::strchr("&<>\"", byte) ? 0 : inText;
        for (const char *c = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.!~*'()@/:=?;#%,+"; *c;
             ++c)
            table[std::size_t(static_cast<unsigned char>(*c))] |= inAddress;
        return table;
    }();
    thread_local QByteArray written;
    written.resize(0);
    written.append("<img");
    for (const unsigned char *const *at = attributes; at && at[0]; at += 2) {
        const char *attribute = reinterpret_cast<const char *>(at[0]);
        // Every name HTML reads as a boolean has five letters or more, the
        // first one of these.
        const bool mayBeBoolean = std::strlen(attribute) >= 5 && std::strchr("cdimnrsCDIMNRS", attribute[0]);
        if (!at[1] || (mayBeBoolean && htmlIsBooleanAttr(at[0])))
            return QString();
        const unsigned char kind =
            qstricmp(attribute, "src") == 0 || qstricmp(attribute, "href") == 0 || qstricmp(attribute, "action") == 0
                ? inAddress
                : inText;
        for (const unsigned char *c = at[1]; *c; ++c) {
            if (!(plain[*c] & kind))
                return QString();
        }
        written.append(' ').append(attribute).append("=\"").append(reinterpret_cast<const char *>(at[1])).append('"');
    }
    written.append('>');
    return QString::fromUtf8(written);
}

} // namespace

bool RawHTMLStream::read(const QByteArray &utf8, quint64 options, Handler &handler)
{
    LibxmlEnvironment::initialize();
    const LibxmlEnvironment::Quiet quiet;
    if (utf8.isEmpty() || utf8.size() > std::numeric_limits<int>::max() ||
        options > quint64(std::numeric_limits<int>::max()))
        return false;
    thread_local LibxmlEnvironment::ReusedParserContext reused(prepare);
    htmlParserCtxtPtr context = reused.get();
    if (!context || !context->sax || reading)
        return false;
    Reading state{&handler};
    context->_private = &state;
    reading = context;
    // The tree's parse adds the same two options (LibxmlEnvironment::readHTML).
    const int parseOptions = int(options) | HTML_PARSE_NONET | HTML_PARSE_COMPACT;
    xmlDocPtr doc = nullptr;
    if (std::memchr(utf8.constData(), 0, std::min<std::size_t>(4, std::size_t(utf8.size())))) {
        doc = htmlCtxtReadMemory(context, utf8.constData(), int(utf8.size()), "", "UTF-8", parseOptions);
    } else {
        // What htmlCtxtReadMemory() does with "UTF-8" named, except that the
        // bytes are marked as UTF-8 rather than sent through a converter from
        // UTF-8 to UTF-8. The encoding is named on the input as there, so a
        // meta element's charset changes nothing either. (A NUL among the
        // first four bytes could look like another encoding to the parser,
        // which then reads differently without a converter in place.)
        htmlCtxtReset(context);
        xmlParserInputBufferPtr input =
            xmlParserInputBufferCreateMem(utf8.constData(), int(utf8.size()), XML_CHAR_ENCODING_NONE);
        xmlParserInputPtr stream = input ? xmlNewIOInputStream(context, input, XML_CHAR_ENCODING_NONE) : nullptr;
        if (!stream && input)
            xmlFreeParserInputBuffer(input);
        if (stream) {
            inputPush(context, stream);
            htmlCtxtUseOptions(context, parseOptions);
            context->html = 1;
            xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);
            context->input->encoding = xmlStrdup(reinterpret_cast<const xmlChar *>("UTF-8"));
            context->input->filename = reinterpret_cast<char *>(xmlStrdup(reinterpret_cast<const xmlChar *>("")));
            htmlParseDocument(context);
            doc = context->myDoc;
            context->myDoc = nullptr;
        }
    }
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
    if (QString plain = plainImageMarkup(name, attributes); !plain.isEmpty())
        return plain;
    thread_local MarkupDocument markup;
    xmlDocPtr doc = markup.doc();
    if (!doc || !name)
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
    const LibxmlEnvironment::Quiet quiet;
    const QString written = Libxml::htmlDump(doc, element).value_or(QString());
    xmlFreeNode(element);
    return written;
}
