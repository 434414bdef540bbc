/*
 * Parses UTF-8 bytes into a libxml2 tree on construction and frees that tree on destruction.
 */
#include "TepoKit/HTMLReader/RawHTMLDocument.h"

#include "TepoKit/HTMLReader/LibxmlTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <limits>

struct RawHTMLDocument::Quiet {
    LibxmlEnvironment::Quiet quiet;
};

RawHTMLDocument::RawHTMLDocument(const QByteArray &utf8, quint64 options)
{
    LibxmlEnvironment::initialize();
    m_quiet = std::make_unique<Quiet>();
    // Both numbers must fit an int: an option word of 2147483648 would not, so doc() stays null.
    if (utf8.isEmpty() || utf8.size() > std::numeric_limits<int>::max() ||
        options > quint64(std::numeric_limits<int>::max()))
        return;
    // One context per thread, reused for every document parsed here.
    thread_local LibxmlEnvironment::ReusedParserContext context;
    m_doc = LibxmlEnvironment::readHTML(context.get(), utf8, "UTF-8", int(options));
}

RawHTMLDocument::~RawHTMLDocument()
{
    // Members are destroyed after this body, so m_quiet still holds while the tree is freed.
    if (m_doc)
        xmlFreeDoc(m_doc);
}
