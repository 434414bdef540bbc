#pragma once

#include "TepoKit/HTMLReader/Libxml2HTMLParserOptions.h"
#include "TepoKit/HTMLReader/Libxml2XMLParserOptions.h"

#include <optional>

// Which libxml2 parser a caller expects, with the flags it wants.
class ParseOption {
public:
    enum class Kind { xmlParseUseLibxml, htmlParseUseLibxml };

    static constexpr ParseOption xmlParseUseLibxml(Libxml2XMLParserOptions options)
    {
        return ParseOption(Kind::xmlParseUseLibxml, options.rawValue());
    }
    static constexpr ParseOption htmlParseUseLibxml(Libxml2HTMLParserOptions options)
    {
        return ParseOption(Kind::htmlParseUseLibxml, options.rawValue());
    }

    constexpr Kind kind() const { return m_kind; }
    // The flag set of an XML option; none for an HTML option.
    constexpr std::optional<Libxml2XMLParserOptions> xmlOptions() const
    {
        return m_kind == Kind::xmlParseUseLibxml ? std::optional(Libxml2XMLParserOptions(m_raw)) : std::nullopt;
    }
    // The flag set of an HTML option; none for an XML option.
    constexpr std::optional<Libxml2HTMLParserOptions> htmlOptions() const
    {
        return m_kind == Kind::htmlParseUseLibxml ? std::optional(Libxml2HTMLParserOptions(m_raw)) : std::nullopt;
    }
    // The raw word of the flag set, whichever kind it is.
    constexpr quint64 rawValue() const { return m_raw; }

    friend constexpr bool operator==(const ParseOption &, const ParseOption &) = default;

private:
    constexpr ParseOption(Kind kind, quint64 raw) : m_kind(kind), m_raw(raw) {}
    Kind m_kind;
    quint64 m_raw;
};

// RECOVER | NOERROR | NOWARNING (raw word 97): recover from malformed input
// and report nothing.
inline constexpr ParseOption kDefaultXmlParseOption = ParseOption::xmlParseUseLibxml(Libxml2XMLParserOptions(97));
inline constexpr ParseOption kDefaultHtmlParseOption = ParseOption::htmlParseUseLibxml(Libxml2HTMLParserOptions(97));
