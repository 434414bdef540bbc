#pragma once

#include <QString>

// Why parsing gave no document.
enum class ParseError {
    // The text is empty (for HTML also: it cannot be represented in the encoding).
    Empty,
    // The bytes do not decode, the URL cannot be read, the encoding has no
    // character-set name, the text does not convert, or libxml2 built nothing.
    EncodingMismatch,
    // The option is for the other parser, or its word does not fit libxml2's int.
    InvalidOptions,
};

inline QString text(ParseError error)
{
    switch (error) {
    case ParseError::Empty:
        return QStringLiteral("Empty");
    case ParseError::EncodingMismatch:
        return QStringLiteral("EncodingMismatch");
    case ParseError::InvalidOptions:
        return QStringLiteral("InvalidOptions");
    }
    return {};
}
