#pragma once

#include <QByteArray>
#include <QString>

// An HTML document read for code that needs only the elements and texts the
// parser meets, in document order, and never the tree: a timeline answer's
// posts, where building each post's tree, walking it and freeing it costs
// more than reading it, and grows faster than the post once the tree
// outgrows the processor's caches. It parses as RawHTMLDocument does (the
// same options, the reader's guarantees: libxml2 set up once, never the
// network, silent on this thread while reading) and reports what that tree
// is built from: each element's start with its attributes, each element's
// end, and each run of text (character data and CDATA alike), in the order
// of the tree's nodes. Elements nest as the tree's do, and a text belongs to
// the innermost element open at the time. Comments, processing instructions
// and the document type are not reported. Use it on one thread.
class RawHTMLStream {
public:
    class Handler {
    public:
        // `name`: as the parser spells it (lower case); `attributes`: name,
        // value, name, value, ..., ending in null, or null when there are
        // none; a value is null when the attribute has none.
        virtual void startElement(const unsigned char *name, const unsigned char *const *attributes) = 0;
        virtual void endElement() = 0;
        virtual void text(const char *bytes, int length) = 0;

    protected:
        ~Handler() = default;
    };

    // Reads `utf8` with a libxml2 HTML option word. False when the bytes did
    // not parse (empty, too long, or refused), exactly when RawHTMLDocument
    // has no tree for them. The elements still open when the parser stops
    // get no end. The bytes must be valid UTF-8 (as QString::toUtf8() makes
    // of valid text): the parser is told they are and reads them without a
    // converter, and from an invalid byte on it would read them as Latin-1.
    static bool read(const QByteArray &utf8, quint64 options, Handler &handler);
    // Asks the read in progress on this thread to stop: nothing more is
    // reported.
    static void stop();
    // How libxml2's HTML serialiser writes an element of this name and these
    // attributes (as startElement has them) that has no children: what the
    // tree's element would dump as.
    static QString emptyElementMarkup(const unsigned char *name, const unsigned char *const *attributes);
};
