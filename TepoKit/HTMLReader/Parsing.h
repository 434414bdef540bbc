#pragma once

#include "TepoKit/HTMLReader/HTMLDocument.h"
#include "TepoKit/HTMLReader/ParseError.h"
#include "TepoKit/HTMLReader/ParseOption.h"
#include "TepoKit/HTMLReader/StringEncoding.h"
#include "TepoKit/HTMLReader/XMLDocument.h"

#include "Platform/Core/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The reader's front door: HTML or XML text, bytes or a local file in, a
// document out, or a ParseError (held by the Result's error). Parsing never
// loads anything from the network or from files, whatever the option's flags.

// Text to parse, with the encoding the text is handed to libxml2 in.
// InvalidOptions when the option is XML's.
Result<std::shared_ptr<HTMLDocument>> HTML(const QString &html, const std::optional<QString> &url,
                                           StringEncoding encoding, ParseOption option = kDefaultHtmlParseOption);
// Bytes in `encoding`; EncodingMismatch when they do not decode.
Result<std::shared_ptr<HTMLDocument>> HTML(const QByteArray &html, const std::optional<QString> &url,
                                           StringEncoding encoding, ParseOption option = kDefaultHtmlParseOption);
// The contents of a regular file named by a file: URL. Every other scheme,
// a device or pipe, and a file that cannot be read fail with
// EncodingMismatch: the network is never used.
Result<std::shared_ptr<HTMLDocument>> HTML(const QUrl &url, StringEncoding encoding,
                                           ParseOption option = kDefaultHtmlParseOption);

Result<std::shared_ptr<XMLDocument>> XML(const QString &xml, const std::optional<QString> &url, StringEncoding encoding,
                                         ParseOption option = kDefaultXmlParseOption);
Result<std::shared_ptr<XMLDocument>> XML(const QByteArray &xml, const std::optional<QString> &url,
                                         StringEncoding encoding, ParseOption option = kDefaultXmlParseOption);
Result<std::shared_ptr<XMLDocument>> XML(const QUrl &url, StringEncoding encoding,
                                         ParseOption option = kDefaultXmlParseOption);
