#include "TepoKit/HTMLReader/LibxmlDocumentCore.h"

#include "TepoKit/HTMLReader/LibxmlOwned.h"
#include "TepoKit/HTMLReader/LibxmlTree.h"
#include "TepoKit/HTMLReader/libxmlHTMLNode.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <limits>

LibxmlDocumentCore::LibxmlDocumentCore(std::shared_ptr<LibxmlTree> tree, xmlDocPtr doc)
    : m_tree(std::move(tree)), m_doc(doc),
      m_root(std::make_shared<libxmlHTMLNode>(m_tree, doc, xmlDocGetRootElement(doc), true))
{}

std::variant<ParseError, LibxmlDocumentCore> LibxmlDocumentCore::parse(Parser parser, const QString &text,
                                                                       StringEncoding encoding, quint64 option)
{
    std::optional<QByteArray> bytes;
    if (parser == Parser::HTML) {
        // Empty also when the text cannot be represented in the encoding.
        bytes = encoding.encode(text);
        if (!bytes || bytes->isEmpty())
            return ParseError::Empty;
    } else if (text.isEmpty()) {
        return ParseError::Empty;
    }
    const std::optional<QByteArray> charset = encoding.ianaCharSetName();
    if (!charset)
        return ParseError::EncodingMismatch;
    if (parser == Parser::XML)
        bytes = encoding.encode(text);
    if (!bytes || bytes->size() > std::numeric_limits<int>::max())
        return ParseError::EncodingMismatch;
    if (option > quint64(std::numeric_limits<int>::max()))
        return ParseError::InvalidOptions;

    LibxmlEnvironment::initialize();
    LibxmlEnvironment::Quiet quiet;
    // Never the network, whatever the caller asked for; the entity loader
    // refuses files as well.
    xmlDocPtr doc = nullptr;
    if (parser == Parser::HTML) {
        const htmlParserCtxtPtr context = htmlNewParserCtxt();
        doc = LibxmlEnvironment::readHTML(context, *bytes, charset->constData(), int(option));
        if (context)
            htmlFreeParserCtxt(context);
    } else {
        doc = xmlReadMemory(bytes->constData(), int(bytes->size()), "", charset->constData(),
                            int(option) | XML_PARSE_NONET);
    }
    if (!doc)
        return ParseError::EncodingMismatch;
    return LibxmlDocumentCore(std::make_shared<LibxmlTree>(doc, parser == Parser::HTML), doc);
}

QString LibxmlDocumentCore::toHTML() const
{
    LibxmlEnvironment::Quiet quiet;
    const Libxml::Buffer buffer(Libxml::growingBuffer());
    if (!buffer)
        return {};
    // Closed before the buffer it writes into is freed.
    const Libxml::OutputBuffer output(xmlOutputBufferCreateBuffer(buffer.get(), nullptr));
    if (!output)
        return {};
    htmlDocContentDumpOutput(output.get(), m_doc, nullptr);
    // The output buffer hands what it holds on to the memory buffer in
    // chunks; read the memory buffer after a flush, or a long document
    // loses everything but its last chunk.
    xmlOutputBufferFlush(output.get());
    return LibxmlEnvironment::lenientUtf8(xmlBufferContent(buffer.get()), xmlBufferLength(buffer.get()));
}

QString LibxmlDocumentCore::toXMLString() const
{
    LibxmlEnvironment::Quiet quiet;
    xmlChar *memory = nullptr;
    int size = 0;
    // In UTF-8 whatever the document was parsed from, since it is read as UTF-8.
    xmlDocDumpMemoryEnc(m_doc, &memory, &size, "UTF-8");
    const Libxml::String owned(memory);
    return LibxmlEnvironment::lenientUtf8(owned.get(), size);
}

QList<Namespace> LibxmlDocumentCore::namespaces() const
{
    QList<Namespace> namespaces;
    xmlNodePtr root = xmlDocGetRootElement(m_doc);
    if (!root)
        return namespaces;
    const Libxml::Array<xmlNsPtr> inScope(xmlGetNsList(m_doc, root));
    if (!inScope)
        return namespaces;
    for (xmlNsPtr declaration = root->nsDef; declaration; declaration = declaration->next) {
        if (!declaration->href)
            continue;
        namespaces.append(
            {LibxmlEnvironment::lenientUtf8(declaration->prefix,
                                            declaration->prefix ? qsizetype(xmlStrlen(declaration->prefix)) : 0),
             LibxmlEnvironment::lenientUtf8(declaration->href, xmlStrlen(declaration->href))});
    }
    return namespaces;
}
