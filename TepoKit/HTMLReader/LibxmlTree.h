#pragma once

// Internal to the HTML reader: who owns libxml2 memory, and the few libxml2
// calls every entry point needs. Not for use outside TepoKit/HTMLReader.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

struct _xmlDoc;
struct _xmlNode;
struct _xmlParserCtxt;
struct _xmlXPathContext;

// Owns one or more libxml2 documents and every node removed from them.
// Documents and node objects hold it strongly, so no tree memory is freed
// while anything can still reach it. Removed nodes are unlinked and kept
// here until the last holder goes. When an edit moves a node from one
// document into another, the two owners merge: the later one forwards to
// the earlier, which then frees both trees when the last holder of either
// goes.
class LibxmlTree {
public:
    // `ordered`: the parse already numbered the elements in document order
    // (readHTML does).
    explicit LibxmlTree(_xmlDoc *doc, bool ordered = false);
    ~LibxmlTree();
    LibxmlTree(const LibxmlTree &) = delete;
    LibxmlTree &operator=(const LibxmlTree &) = delete;

    // The owner that holds this tree's memory now.
    static std::shared_ptr<LibxmlTree> owner(std::shared_ptr<LibxmlTree> tree);
    // From now on a and b free their memory together.
    static void merge(const std::shared_ptr<LibxmlTree> &a, const std::shared_ptr<LibxmlTree> &b);

    // A node that was unlinked: it is freed with the tree, not before.
    void keepDetached(_xmlNode *node);
    // A kept node that is linked into a tree again.
    void forgetDetached(_xmlNode *node);

    // Nodes moved, linked or unlinked: the elements' order numbers are stale.
    void structureChanged() { m_ordered = false; }
    // Gives every element of the documents and of the removed subtrees its
    // place in document order, unless nothing moved since the last time.
    // XPath sorts every node-set result and, for elements without such a
    // number, finds the order of two siblings by walking the sibling list
    // between them: quadratic in a long run of siblings. libxml2 reads a
    // negative `content` of an element, which it never uses otherwise, as
    // that number.
    void orderElements();

    // The XPath context of one of the documents, made on first use and
    // reused: making one registers every XPath function again. Callers set
    // its node and namespaces for each evaluation.
    _xmlXPathContext *xpathContext(_xmlDoc *doc);

private:
    std::vector<std::pair<_xmlDoc *, _xmlXPathContext *>> m_contexts;
    std::vector<_xmlDoc *> m_docs;
    std::unordered_set<_xmlNode *> m_detached;
    std::shared_ptr<LibxmlTree> m_mergedInto;
    bool m_ordered = false;
};

namespace LibxmlEnvironment {
// Sets libxml2 up once per process: thread support, and an external-entity
// loader that refuses everything, so parsing never reads a file or the
// network whatever the flags.
void initialize();

// While alive, libxml2 reports nothing on this thread (no output on stderr).
class Quiet {
public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    void *m_structured;
    void *m_structuredContext;
    void *m_generic;
    void *m_genericContext;
};

// An HTML parser context kept by its owner (one per thread and purpose) and
// reused for every document parsed with it: making a context (its
// dictionary, input and node stacks) costs about as much as parsing a short
// post. The dictionary keeps the names of every document parsed with it, so
// the context is made afresh once that has grown large. `prepare` is given
// each new context before its first use.
class ReusedParserContext {
public:
    explicit ReusedParserContext(void (*prepare)(_xmlParserCtxt *) = nullptr) : m_prepare(prepare) {}
    ~ReusedParserContext();
    ReusedParserContext(const ReusedParserContext &) = delete;
    ReusedParserContext &operator=(const ReusedParserContext &) = delete;
    // Null when no context could be made.
    _xmlParserCtxt *get();

private:
    void (*m_prepare)(_xmlParserCtxt *);
    _xmlParserCtxt *m_context = nullptr;
};

// Parses HTML with `context` (from htmlNewParserCtxt, fresh or reused) into
// a tree that keeps its short texts compactly: texts shorter than 16 bytes
// live inside their node rather than in a block of their own, and longer
// runs of white space once in the document's dictionary. A long post's tree
// then takes up to a fifth fewer allocations and a tenth less memory, which
// its walks and its release feel once it outgrows the processor's caches.
// The elements are numbered in document order as they are made, as
// LibxmlTree::orderElements numbers them, so the first search needs no walk
// over the tree to number them. Otherwise the tree is the one
// htmlCtxtReadMemory makes; never the network, whatever `options`. Null
// when nothing parsed.
_xmlDoc *readHTML(_xmlParserCtxt *context, QByteArrayView bytes, const char *encoding, int options);

// libxml2's bytes as text; none when they are not valid UTF-8.
std::optional<QString> strictUtf8(const unsigned char *bytes, qsizetype length);
std::optional<QString> strictUtf8(const unsigned char *zeroTerminated);
// Appends strictUtf8(zeroTerminated) to `to`, decoding in place; false,
// leaving `to` as it was, when the bytes are not valid UTF-8.
bool appendStrictUtf8(const unsigned char *zeroTerminated, QString &to);
// libxml2's bytes as text, invalid sequences replaced by U+FFFD.
QString lenientUtf8(const unsigned char *bytes, qsizetype length);
} // namespace LibxmlEnvironment
