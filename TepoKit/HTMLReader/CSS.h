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
//
// A selector is converted as written or not at all: any part of it that is
// not read here fails the conversion with CSSError::UnsupportSyntax, never
// left out. That covers an empty alternative (a trailing or doubled comma),
// nth and contains arguments outside the forms above, attribute and type
// names that are not ASCII XML names, a :not() argument that is more than one
// simple selector, and a combinator with nothing after it. White space around
// a part, line breaks included, is trimmed. The one exception: pseudo-classes
// not listed above (":hover") give no condition and are dropped.
//
// Known limits, kept as they are:
// - the -of-type pseudo-classes count the step's own position, so after the
//   +, ~ and > combinators they do not count elements of the same type;
// - :empty is false for an element holding only a comment;
// - names are matched as the parser writes them (lower case in HTML), and
//   pseudo-class names must be written in lower case;
// - identifiers are ASCII only;
// - class and id selectors must come before attribute and pseudo-class
//   selectors within a compound ("a[x].b" gives an XPath libxml2 rejects).
struct CSS {
    // The XPath for `selector` ("div > p" gives "//div/p"), or a CSSError.
    static Result<QString> toXPath(const QString &selector);
    // The same with every alternative of a group starting at the context
    // node ("p, a" gives ".//p | .//a"), for searches below a node.
    static Result<QString> toRelativeXPath(const QString &selector);
};
