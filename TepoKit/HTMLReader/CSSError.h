#pragma once

#include <QString>

// Why a CSS selector could not be converted to XPath.
class CSSError {
public:
    enum class Kind { UnsupportSyntax };

    // The selector part (as split at commas) that holds a character no
    // rule accepts.
    static CSSError UnsupportSyntax(QString part) { return CSSError(Kind::UnsupportSyntax, std::move(part)); }

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }

    friend bool operator==(const CSSError &, const CSSError &) = default;

private:
    CSSError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}
    Kind m_kind;
    QString m_text;
};
