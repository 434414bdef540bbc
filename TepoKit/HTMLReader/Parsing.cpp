/*
 * Turns HTML or XML given as text, bytes or a local file into a document behind its public
 * interface. The overloads form a chain: the URL form reads the file and calls the byte form,
 * which decodes and calls the text form, which checks the option's kind and calls the document
 * class's make(). A failure at one step ends the chain with a ParseError.
 */
#include "TepoKit/HTMLReader/Parsing.h"

#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"
#include "TepoKit/HTMLReader/libxmlXMLDocument.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Results for a class and for its interface are unrelated types, so the result is unpacked and
// rebuilt; the pointer converts on the way and an error passes through unchanged.
template <typename Document, typename Made>
Result<std::shared_ptr<Document>> widen(Result<std::shared_ptr<Made>> made)
{
    if (made)
        return Result<std::shared_ptr<Document>>::success(*made);
    return Result<std::shared_ptr<Document>>::failure(made.error());
}

// Local files only: a parser call never goes to the network.
std::optional<QByteArray> readLocalFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    // A device or a pipe could be read forever.
    if (!QFileInfo(url.toLocalFile()).isFile())
        return std::nullopt;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray contents = file.readAll();
    // readAll() returns whatever it got before a failure, so without this check a partly read file
    // would be parsed as if whole.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return contents;
}

} // namespace

Result<std::shared_ptr<HTMLDocument>> HTML(const QString &html, const std::optional<QString> &url,
                                           StringEncoding encoding, ParseOption option)
{
    // The raw word cannot show which parser it is meant for, since both default options hold 97,
    // so the kind is compared before only rawValue() is passed on.
    if (option.kind() != ParseOption::Kind::htmlParseUseLibxml)
        return Result<std::shared_ptr<HTMLDocument>>::failure(ParseError::InvalidOptions);
    return widen<HTMLDocument>(libxmlHTMLDocument::make(html, url, encoding, option.rawValue()));
}

Result<std::shared_ptr<HTMLDocument>> HTML(const QByteArray &html, const std::optional<QString> &url,
                                           StringEncoding encoding, ParseOption option)
{
    const std::optional<QString> text = encoding.decode(html);
    if (!text)
        return Result<std::shared_ptr<HTMLDocument>>::failure(ParseError::EncodingMismatch);
    return HTML(*text, url, encoding, option);
}

Result<std::shared_ptr<HTMLDocument>> HTML(const QUrl &url, StringEncoding encoding, ParseOption option)
{
    const std::optional<QByteArray> contents = readLocalFile(url);
    // A missing file, a failed read and a non-local URL all end up as the same error.
    if (!contents)
        return Result<std::shared_ptr<HTMLDocument>>::failure(ParseError::EncodingMismatch);
    return HTML(*contents, url.toString(QUrl::FullyEncoded), encoding, option);
}

Result<std::shared_ptr<XMLDocument>> XML(const QString &xml, const std::optional<QString> &url, StringEncoding encoding,
                                         ParseOption option)
{
    if (option.kind() != ParseOption::Kind::xmlParseUseLibxml)
        return Result<std::shared_ptr<XMLDocument>>::failure(ParseError::InvalidOptions);
    return widen<XMLDocument>(libxmlXMLDocument::make(xml, url, encoding, option.rawValue()));
}

Result<std::shared_ptr<XMLDocument>> XML(const QByteArray &xml, const std::optional<QString> &url,
                                         StringEncoding encoding, ParseOption option)
{
    const std::optional<QString> text = encoding.decode(xml);
    // Undecodable bytes fail before the option is looked at, so they give EncodingMismatch even
    // with an HTML option.
    if (!text)
        return Result<std::shared_ptr<XMLDocument>>::failure(ParseError::EncodingMismatch);
    return XML(*text, url, encoding, option);
}

Result<std::shared_ptr<XMLDocument>> XML(const QUrl &url, StringEncoding encoding, ParseOption option)
{
    const std::optional<QByteArray> contents = readLocalFile(url);
    if (!contents)
        return Result<std::shared_ptr<XMLDocument>>::failure(ParseError::EncodingMismatch);
    // Percent-encoded, so a space in the path is passed on as %20.
    return XML(*contents, url.toString(QUrl::FullyEncoded), encoding, option);
}
