/*
 * Both functions hand straight on to the shared document code: make() picks libxml2's XML parser
 * for parse(), and the constructor moves its arguments into the base class.
 */
#include "TepoKit/HTMLReader/libxmlXMLDocument.h"

libxmlXMLDocument::libxmlXMLDocument(LibxmlDocumentCore core, QString xml, std::optional<QString> url,
                                     StringEncoding encoding)
    : LibxmlDocument(std::move(core), std::move(xml), std::move(url), encoding)
{}

Result<std::shared_ptr<libxmlXMLDocument>>
libxmlXMLDocument::make(const QString &xml, const std::optional<QString> &url, StringEncoding encoding, quint64 option)
{
    return parse<libxmlXMLDocument>(LibxmlDocumentCore::Parser::XML, xml, url, encoding, option);
}
