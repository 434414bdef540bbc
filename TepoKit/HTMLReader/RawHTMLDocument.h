#pragma once

#include <QByteArray>

#include <memory>

struct _xmlDoc;

// A parsed HTML document for code that walks libxml2's tree itself, where
// the reader's node objects would cost more than the parse (rendering every
// post of a timeline answer). It parses with the reader's guarantees:
// libxml2 set up once for the process (an entity loader that refuses
// everything), never the network whatever the options, and libxml2 silent
// on this thread for the object's life, so walking and dumping the tree
// print nothing either. Use it on one thread; it frees the tree when it goes.
class RawHTMLDocument {
public:
    // `utf8`: the document's bytes in UTF-8; `options`: a libxml2 HTML option word.
    RawHTMLDocument(const QByteArray &utf8, quint64 options);
    ~RawHTMLDocument();
    RawHTMLDocument(const RawHTMLDocument &) = delete;
    RawHTMLDocument &operator=(const RawHTMLDocument &) = delete;

    // None when the bytes did not parse (empty, too long, or refused).
    _xmlDoc *doc() const { return m_doc; }

private:
    struct Quiet;
    std::unique_ptr<Quiet> m_quiet;
    _xmlDoc *m_doc = nullptr;
};
