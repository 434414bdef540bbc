/*
 * Gives libxml2's XML parser flags as typed constants, one bit each from 0 to 22, with the empty
 * STRICT beside them. The struct body only declares them; the values follow once the type is
 * complete. The macro has to be removed before the struct, since the preprocessor would replace
 * the name in the declaration and the definition alike.
 */
#pragma once

#include "TepoKit/HTMLReader/OptionSet.h"

// The C library's obsolete SVID macro HUGE would otherwise swallow the member
// of that name.
#ifdef HUGE
#undef HUGE
#endif

// libxml2's XML parser flags (XML_PARSE_*), with their exact bit values.
// STRICT has no libxml2 counterpart and is the empty set.
struct Libxml2XMLParserOptions : OptionSet<Libxml2XMLParserOptions> {
    using OptionSet::OptionSet;

    static const Libxml2XMLParserOptions STRICT;
    static const Libxml2XMLParserOptions RECOVER;
    // Despite its name, this flag turns entity substitution on: references are replaced by their
    // content instead of staying in the tree as reference nodes.
    static const Libxml2XMLParserOptions NOENT;
    static const Libxml2XMLParserOptions DTDLOAD;
    static const Libxml2XMLParserOptions DTDATTR;
    static const Libxml2XMLParserOptions DTDVALID;
    static const Libxml2XMLParserOptions NOERROR;
    static const Libxml2XMLParserOptions NOWARNING;
    static const Libxml2XMLParserOptions PEDANTIC;
    static const Libxml2XMLParserOptions NOBLANKS;
    static const Libxml2XMLParserOptions SAX1;
    static const Libxml2XMLParserOptions XINCLUDE;
    // Bars network access only; files on disk can still be loaded.
    static const Libxml2XMLParserOptions NONET;
    static const Libxml2XMLParserOptions NODICT;
    static const Libxml2XMLParserOptions NSCLEAN;
    // Turns CDATA sections into ordinary text nodes, so code that looks for CDATA nodes finds
    // none.
    static const Libxml2XMLParserOptions NOCDATA;
    static const Libxml2XMLParserOptions NOXINCNODE;
    static const Libxml2XMLParserOptions COMPACT;
    static const Libxml2XMLParserOptions OLD10;
    static const Libxml2XMLParserOptions NOBASEFIX;
    // A header that defines the macro after this one would again break each use of this name.
    static const Libxml2XMLParserOptions HUGE;
    static const Libxml2XMLParserOptions OLDSAX;
    static const Libxml2XMLParserOptions IGNORE_ENC;
    static const Libxml2XMLParserOptions BIG_LINES;
};

// Constexpr definitions are allowed here because the struct is now complete, and inline keeps a
// single definition across all files that include them.
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::STRICT{0};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::RECOVER{1 << 0};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::NOENT{1 << 1};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::DTDLOAD{1 << 2};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::DTDATTR{1 << 3};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::DTDVALID{1 << 4};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::NOERROR{1 << 5};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::NOWARNING{1 << 6};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::PEDANTIC{1 << 7};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::NOBLANKS{1 << 8};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::SAX1{1 << 9};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::XINCLUDE{1 << 10};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::NONET{1 << 11};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::NODICT{1 << 12};
// The HTML set uses this bit for NOIMPLIED; the two sets agree on some bits only, such as NOERROR
// and COMPACT.
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::NSCLEAN{1 << 13};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::NOCDATA{1 << 14};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::NOXINCNODE{1 << 15};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::COMPACT{1 << 16};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::OLD10{1 << 17};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::NOBASEFIX{1 << 18};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::HUGE{1 << 19};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::OLDSAX{1 << 20};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::IGNORE_ENC{1 << 21};
inline constexpr Libxml2XMLParserOptions Libxml2XMLParserOptions::BIG_LINES{1 << 22};
