#pragma once

#include <QString>

// Type identifiers of shared content, as item providers name what they hold.
// A type conforms to itself and to the types above it: plain text is text,
// a file URL is a URL.
namespace UniformType {
inline const QString url = QStringLiteral("public.url");
inline const QString fileURL = QStringLiteral("public.file-url");
inline const QString text = QStringLiteral("public.text");
inline const QString plainText = QStringLiteral("public.plain-text");
inline const QString image = QStringLiteral("public.image");

bool conforms(const QString &type, const QString &to);
} // namespace UniformType
