#include "TepoKit/HTMLReader/RawHTMLDocument.h"

#include "TepoKit/HTMLReader/LibxmlTree.h"

#include <libxml/HTMLparser.h>
#include <libxml/dict.h>
#include <libxml/tree.h>

#include <limits>

namespace {

// One parser context per thread, reused for every document parsed here:
// making a context (its dictionary, input and node stacks) costs about as much
// as parsing a short post. The dictionary keeps the names of every document
// parsed with it, so the context is made afresh once that has grown large.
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
        if (!m_context)
            m_context = htmlNewParserCtxt();
        return m_context;
    }

private:
    htmlParserCtxtPtr m_context = nullptr;
};

} // namespace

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
    thread_local ReusedContext context;
    m_doc = LibxmlEnvironment::readHTML(context.get(), utf8, "UTF-8", int(options));
}

RawHTMLDocument::~RawHTMLDocument()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}
