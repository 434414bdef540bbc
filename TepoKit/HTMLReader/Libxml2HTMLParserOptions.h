/*
 * Gives libxml2's HTML parser flags as typed constants, one bit each apart from the empty STRICT.
 * They are declared inside the struct and defined after it, because the type is still incomplete
 * within its own body.
 */
#pragma once

#include "TepoKit/HTMLReader/OptionSet.h"

// libxml2's HTML parser flags (HTML_PARSE_*), with their exact bit values.
// STRICT has no libxml2 counterpart and is the empty set.
struct Libxml2HTMLParserOptions : OptionSet<Libxml2HTMLParserOptions> {
    using OptionSet::OptionSet;

    static const Libxml2HTMLParserOptions STRICT;
    static const Libxml2HTMLParserOptions RECOVER;
    static const Libxml2HTMLParserOptions NODEFDTD;
    static const Libxml2HTMLParserOptions NOERROR;
    static const Libxml2HTMLParserOptions NOWARNING;
    static const Libxml2HTMLParserOptions PEDANTIC;
    static const Libxml2HTMLParserOptions NOBLANKS;
    static const Libxml2HTMLParserOptions NONET;
    static const Libxml2HTMLParserOptions NOIMPLIED;
    static const Libxml2HTMLParserOptions COMPACT;
    static const Libxml2HTMLParserOptions IGNORE_ENC;
};

// Inline lets every file that includes the header carry these definitions without a clash at link
// time.
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::STRICT{0};
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::RECOVER{1 << 0};
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::NODEFDTD{1 << 2};
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::NOERROR{1 << 5};
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::NOWARNING{1 << 6};
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::PEDANTIC{1 << 7};
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::NOBLANKS{1 << 8};
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::NONET{1 << 11};
// The same bit is NSCLEAN among the XML flags, and bit 2 is DTDLOAD there, so a raw value must not
// be carried from one parser to the other.
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::NOIMPLIED{1 << 13};
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::COMPACT{1 << 16};
inline constexpr Libxml2HTMLParserOptions Libxml2HTMLParserOptions::IGNORE_ENC{1 << 21};
