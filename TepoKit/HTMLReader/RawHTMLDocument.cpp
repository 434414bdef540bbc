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
    if (utf8.isEmpty() || utf8.size() > std::numeric_limits<int>::max() ||
        options > quint64(std::numeric_limits<int>::max()))
        return;
    m_doc = htmlReadMemory(utf8.constData(), int(utf8.size()), "", "UTF-8", int(options) | HTML_PARSE_NONET);
}

RawHTMLDocument::~RawHTMLDocument()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}
