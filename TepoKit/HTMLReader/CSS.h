#pragma once

#include "TepoKit/HTMLReader/CSSError.h"

#include "Platform/Core/Result.h"

#include <QString>

// Converts CSS selectors to XPath 1.0: type and universal selectors (with a
// namespace prefix as "ns|name"), #id, .class, attribute selectors with =,
// ~=, |=, ^=, $= and *=, :not(), a fixed set of pseudo-classes (first-,
// last- and only-child and -of-type, nth-child, nth-last-child,
// nth-of-type, empty, root, contains), the descendant, >, + and ~
// combinators, and comma-separated groups as an XPath union.
// Unknown pseudo-classes are dropped.
struct CSS {
    // The XPath for `selector` ("div > p" gives "//div/p"), or a CSSError.
    static Result<QString> toXPath(const QString &selector);
    // The same with every alternative of a group starting at the context
    // node ("p, a" gives ".//p | .//a"), for searches below a node.
    static Result<QString> toRelativeXPath(const QString &selector);
};
