#include "TepoKit/Model/HTMLContent.h"

#include "TepoKit/HTMLReader/LibxmlOwned.h"
#include "TepoKit/HTMLReader/ParseOption.h"
#include "TepoKit/HTMLReader/RawHTMLDocument.h"
#include "TepoKit/HTMLReader/RawHTMLStream.h"
#include "TepoKit/HTMLReader/StringEncoding.h"
#include "TepoKit/HTMLReader/XMLElement.h"
#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"
#include "TepoKit/Helper/JSONReader.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"

#include <QJsonArray>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// What the rules read of a parsed post: the elements that the searches
// "//img | //src" (images), "//video | //src" (videos), "//img | //alt"
// (described images), "//a | //href" (links) and "//body" find, in document
// order, with the attributes and texts that are read of them.
struct Scanned {
    struct Medium {
        std::optional<QString> classes;
        std::optional<QString> source;
        QString markup;             // images that are not excluded: how the parser writes the element
        std::optional<QString> alt; // <img> only
        // Direct road, images only: the element sits in a paragraph, link or
        // other phrase container rather than at the top of the document.
        bool inPhrase = false;
    };
    struct Link {
        std::optional<QString> text;
        std::optional<QString> href;
    };
    bool hasBody = false;
    std::optional<QString> bodyText;
    std::vector<Medium> images, videos;
    std::vector<std::optional<QString>> descriptions;
    std::vector<Link> links;
};

enum class ElementKind { other, img, src, video, alt, link, body };

// Called for every element of every post: the first letter picks the one
// name it can be before a whole comparison.
ElementKind kindOf(const char *name)
{
    const auto is = [name](const char *candidate, ElementKind kind) {
        return qstrcmp(name, candidate) == 0 ? kind : ElementKind::other;
    };
    switch (name[0]) {
    case 'a':
        return name[1] == '\0' ? ElementKind::link : is("alt", ElementKind::alt);
    case 'b':
        return is("body", ElementKind::body);
    case 'h':
        return is("href", ElementKind::link);
    case 'i':
        return is("img", ElementKind::img);
    case 's':
        return is("src", ElementKind::src);
    case 'v':
        return is("video", ElementKind::video);
    default:
        return ElementKind::other;
    }
}

// Small pictures that belong to the text (emoji, book covers) are not media.
// Only a class attribute that is exactly one of these names counts.
bool isExcluded(const Scanned::Medium &medium)
{
    return medium.classes &&
           (*medium.classes == QLatin1String("mini_thumbnail") || *medium.classes == QLatin1String("wp-smiley"));
}

// Adds one found element; `read` gives an attribute, `markup` the element's
// HTML and `text` its text, each when the element's kind needs it.
template <typename Read, typename Markup, typename Text>
void collect(Scanned &scanned, ElementKind kind, Read read, Markup markup, Text text)
{
    switch (kind) {
    case ElementKind::img:
    case ElementKind::src: {
        Scanned::Medium medium{read("class"), read("src"), QString()};
        if (!isExcluded(medium))
            medium.markup = markup();
        if (kind == ElementKind::src)
            scanned.videos.push_back(Scanned::Medium{medium.classes, medium.source, QString()});
        else {
            scanned.descriptions.push_back(read("alt"));
            medium.alt = scanned.descriptions.back();
        }
        scanned.images.push_back(std::move(medium));
        break;
    }
    case ElementKind::video:
        scanned.videos.push_back(Scanned::Medium{read("class"), read("src"), QString()});
        break;
    case ElementKind::alt:
        scanned.descriptions.push_back(read("alt"));
        break;
    case ElementKind::link:
        scanned.links.push_back(Scanned::Link{text(), read("href")});
        break;
    case ElementKind::body:
        if (!scanned.hasBody) {
            scanned.hasBody = true;
            scanned.bodyText = text();
        }
        break;
    case ElementKind::other:
        break;
    }
}

// Through the HTML reader: UTF-8, no URL, the reader's default HTML options,
// and one search for all the elements above: one walk over the tree that
// names them all, where a union would walk it once for each name. With
// `imagesOnly`, what cutting the images needs: the images of "//img | //src"
// alone, and no texts.
std::optional<Scanned> scanWithReader(const QString &html, bool imagesOnly = false)
{
    auto parsed =
        libxmlHTMLDocument::make(html, std::nullopt, StringEncoding::utf8, kDefaultHtmlParseOption.rawValue());
    if (!parsed)
        return std::nullopt;
    const auto &document = *parsed;
    Scanned scanned;
    const XPathObject found = document->searchXPath(
        imagesOnly ? QStringLiteral("//*[self::img or self::src]")
                   : QStringLiteral("//*[self::img or self::src or self::video or self::alt or self::a or "
                                    "self::href or self::body]"));
    for (const auto &element : found) {
        const ElementKind kind = kindOf(element->elementName().value_or(QString()).toUtf8().constData());
        collect(
            scanned, kind, [&](const char *name) { return element->attribute(QString::fromLatin1(name)); },
            [&] { return element->toHTML().value_or(QString()); },
            [&] { return imagesOnly ? std::nullopt : element->text(); });
    }
    return scanned;
}

// Elements an image sits in as part of a text, whose content the parser
// reads the same whether the image is there or not.
bool isPhraseName(const char *name)
{
    // Asked of every element: the first letter leaves one or two names.
    const auto either = [name](const char *one, const char *other) {
        return qstrcmp(name, one) == 0 || (other && qstrcmp(name, other) == 0);
    };
    switch (name[0]) {
    case 'a':
    case 'b':
    case 'i':
    case 'p':
        return name[1] == '\0';
    case 'd':
        return either("div", nullptr);
    case 'e':
        return either("em", nullptr);
    case 'f':
        return either("figure", nullptr);
    case 'l':
        return either("li", nullptr);
    case 's':
        return either("span", "strong");
    default:
        return false;
    }
}

bool isPhraseContainer(xmlNodePtr node)
{
    return node && node->type == XML_ELEMENT_NODE && !node->ns &&
           isPhraseName(reinterpret_cast<const char *>(node->name));
}

// libxml2's UTF-8 as text, as the reader reads node contents: none when the
// bytes are not valid UTF-8.
std::optional<QString> strictText(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> attributeOf(xmlNodePtr element, const char *name)
{
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
        if (qstrcmp(reinterpret_cast<const char *>(attribute->name), name) != 0)
            continue;
        const xmlNodePtr value = attribute->children;
        if (!value)
            return QString();
        // The HTML parser gives an attribute one text node: its content is
        // what xmlNodeGetContent() would copy.
        if (value->type == XML_TEXT_NODE) {
            if (!value->content)
                return std::nullopt;
            return strictText(reinterpret_cast<const char *>(value->content));
        }
        return Libxml::content(value);
    }
    return std::nullopt;
}

// The first body's text, gathered as a scan passes its texts (what
// xmlNodeGetContent() concatenates), and the stretch of it that each link
// inside the body added: that link's text. The bytes are kept in one buffer
// per thread, reused for every post.
class BodyText {
public:
    explicit BodyText(qsizetype size)
    {
        bytes().resize(0);
        bytes().reserve(size);
    }
    void append(const char *text, qsizetype length) { bytes().append(text, length); }
    qsizetype size() const { return bytes().size(); }
    // The link `index` of the scan started at `start` and ends here.
    void endLink(std::size_t index, qsizetype start) { m_links.push_back(Link{index, start, size()}); }
    // At the body's end: its text, and the text of each link ended in it.
    void finish(Scanned &scanned) const
    {
        const QByteArrayView all(bytes());
        scanned.bodyText = strictText(all);
        for (const Link &link : m_links)
            scanned.links[link.index].text = strictText(all.sliced(link.start, link.end - link.start));
    }

private:
    struct Link {
        std::size_t index;
        qsizetype start, end;
    };
    static QByteArray &bytes()
    {
        thread_local QByteArray gathered;
        return gathered;
    }
    std::vector<Link> m_links;
};

// The same reads straight over libxml2's tree, where the parser's events
// alone do not tell what the tree holds (see StreamScan); RawHTMLDocument
// parses with the reader's guarantees. One walk in document order finds the
// elements; the first body's text is gathered into one buffer as the walk
// passes its text nodes (what xmlNodeGetContent() concatenates), and the text
// of each link inside it is the stretch of that buffer its subtree added. It
// gives what scanWithReader() gives (the tests and the fuzz target compare
// the two).
std::optional<Scanned> scanTree(const QByteArray &utf8)
{
    const RawHTMLDocument parsed(utf8, kDefaultHtmlParseOption.rawValue());
    const xmlDocPtr doc = parsed.doc();
    if (!doc)
        return std::nullopt;
    Scanned scanned;
    BodyText bodyText(utf8.size());
    xmlNodePtr body = nullptr; // the first body, while the walk is inside it
    struct OpenLink {
        xmlNodePtr node;
        qsizetype start;
        std::size_t index;
    };
    std::vector<OpenLink> openLinks;

    auto enter = [&](xmlNodePtr node) {
        if (node->type != XML_ELEMENT_NODE) {
            if (body && (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
                bodyText.append(reinterpret_cast<const char *>(node->content),
                                qstrlen(reinterpret_cast<const char *>(node->content)));
            return;
        }
        if (node->ns)
            return;
        const ElementKind kind = kindOf(reinterpret_cast<const char *>(node->name));
        const auto read = [&](const char *name) { return attributeOf(node, name); };
        switch (kind) {
        case ElementKind::link:
            scanned.links.push_back(Scanned::Link{std::nullopt, read("href")});
            if (body)
                openLinks.push_back(OpenLink{node, bodyText.size(), scanned.links.size() - 1});
            else
                scanned.links.back().text = Libxml::content(node);
            break;
        case ElementKind::body:
            if (!scanned.hasBody) {
                scanned.hasBody = true;
                body = node;
            }
            break;
        default: {
            const std::size_t images = scanned.images.size();
            collect(
                scanned, kind, read, [&] { return Libxml::htmlDump(doc, node).value_or(QString()); },
                [] { return std::nullopt; });
            if (scanned.images.size() > images)
                scanned.images.back().inPhrase = isPhraseContainer(node->parent);
            break;
        }
        }
    };
    auto leave = [&](xmlNodePtr node) {
        if (!openLinks.empty() && openLinks.back().node == node) {
            bodyText.endLink(openLinks.back().index, openLinks.back().start);
            openLinks.pop_back();
        }
        if (node == body) {
            body = nullptr;
            bodyText.finish(scanned);
        }
    };

    xmlNodePtr node = doc->children;
    while (node) {
        enter(node);
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node) {
            leave(node);
            if (node->next) {
                node = node->next;
                break;
            }
            node = node->parent == reinterpret_cast<xmlNodePtr>(doc) ? nullptr : node->parent;
        }
    }
    return scanned;
}

// The same reads from the parser's events, with no tree at all, for the posts
// of a timeline answer: building, walking and freeing each post's tree cost
// more than the reads, and grew faster than the post once a long post's tree
// outgrew the processor's caches. The events nest as the tree's nodes do and
// each text lands in the innermost open element (RawHTMLStream), so the body's
// text, each link's text, each image's parent and the order of everything are
// what scanTree() finds. (An image never holds anything: the parser ends it as
// it starts, and so its markup is its tag alone. Elements after the end of
// the document go into a second document element, which the tree puts inside
// the first; they are outside the first body either way.) What the events do
// not show is left to the tree, and the read stops: a link outside the first
// body (its text is its own subtree's), a "src" element (its markup holds its
// children), and nesting deep enough for the tree builder to stop the parse.
class StreamScan final : public RawHTMLStream::Handler {
public:
    // Deeper than this, the tree's road decides (libxml2 stops building a
    // tree past 256 open elements unless told otherwise).
    static constexpr std::size_t deepest = 200;

    explicit StreamScan(qsizetype size) : m_bodyText(size) {}

    Scanned scanned;
    bool needsTree = false;

    void startElement(const unsigned char *name, const unsigned char *const *attributes) override
    {
        if (needsTree)
            return;
        if (m_open.size() >= deepest)
            return giveUp();
        const char *elementName = reinterpret_cast<const char *>(name);
        const ElementKind kind = kindOf(elementName);
        Open open{isPhraseName(elementName)};
        const auto read = [attributes](const char *wanted) -> std::optional<QString> {
            for (const unsigned char *const *at = attributes; at && at[0]; at += 2) {
                if (qstrcmp(reinterpret_cast<const char *>(at[0]), wanted) != 0)
                    continue;
                // Without a value the tree's attribute has no text (none of
                // these is one HTML reads as a boolean).
                if (!at[1])
                    return QString();
                return strictText(reinterpret_cast<const char *>(at[1]));
            }
            return std::nullopt;
        };
        switch (kind) {
        case ElementKind::link:
            if (!m_inBody)
                return giveUp();
            scanned.links.push_back(Scanned::Link{std::nullopt, read("href")});
            open.link = scanned.links.size() - 1;
            open.linkStart = m_bodyText.size();
            break;
        case ElementKind::body:
            if (!scanned.hasBody) {
                scanned.hasBody = true;
                m_inBody = true;
                open.body = true;
            }
            break;
        case ElementKind::src:
            return giveUp();
        case ElementKind::other:
            break;
        default: {
            const std::size_t images = scanned.images.size();
            collect(
                scanned, kind, read, [&] { return RawHTMLStream::emptyElementMarkup(name, attributes); },
                [] { return std::nullopt; });
            if (scanned.images.size() > images)
                scanned.images.back().inPhrase = !m_open.empty() && m_open.back().phrase;
            break;
        }
        }
        m_open.push_back(open);
    }

    void endElement() override
    {
        if (needsTree)
            return;
        if (m_open.empty())
            return giveUp();
        const Open open = m_open.back();
        m_open.pop_back();
        if (open.link != noLink)
            m_bodyText.endLink(open.link, open.linkStart);
        if (open.body) {
            m_inBody = false;
            m_bodyText.finish(scanned);
        }
    }

    void text(const char *bytes, int length) override
    {
        if (needsTree)
            return;
        if (m_inBody)
            m_bodyText.append(bytes, length);
    }

    // The elements the parse left open end, as the walk over their tree
    // leaves them.
    void finish()
    {
        while (!needsTree && !m_open.empty())
            endElement();
    }

private:
    static constexpr std::size_t noLink = std::numeric_limits<std::size_t>::max();
    struct Open {
        bool phrase = false; // a phrase container, for the images in it
        bool body = false;   // the first body
        std::size_t link = noLink;
        qsizetype linkStart = 0;
    };

    void giveUp()
    {
        needsTree = true;
        RawHTMLStream::stop();
    }

    std::vector<Open> m_open;
    bool m_inBody = false;
    BodyText m_bodyText;
};

// The reads of a post for the timeline: from the parser's events where they
// tell it all, otherwise from its tree; text the reader would not encode the
// same way goes to the reader.
std::optional<Scanned> scanDirect(const QString &html)
{
    // One pass both encodes the text and finds whether it is valid UTF-16.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray utf8 = encoder.encode(html);
    if (encoder.hasError())
        return scanWithReader(html);
    // The tree builder keeps no text longer than this and stops the parse;
    // a text is never longer than the document.
    constexpr qsizetype longestText = 10000000;
    if (utf8.size() < longestText) {
        StreamScan scan(utf8.size());
        if (!RawHTMLStream::read(utf8, kDefaultHtmlParseOption.rawValue(), scan))
            return std::nullopt;
        scan.finish();
        if (!scan.needsTree)
            return std::move(scan.scanned);
    }
    return scanTree(utf8);
}

// The links of the media that are not excluded, and (when asked) the alt
// text of each of them, empty where there is none.
QList<QUrl> mediaLinks(const std::vector<Scanned::Medium> &media, QStringList *altTexts = nullptr)
{
    // Reserved: growing a long list step by step makes the allocator sweep
    // all the small blocks the parse freed, at every step.
    QList<QUrl> links;
    links.reserve(qsizetype(media.size()));
    for (const auto &medium : media) {
        if (isExcluded(medium) || !medium.source)
            continue;
        if (auto url = JSONReader::url(*medium.source)) {
            links.append(std::move(*url));
            if (altTexts)
                altTexts->append(medium.alt.value_or(QString()));
        }
    }
    return links;
}

// Cuts every occurrence of each image's markup out of `html`, one image after
// another in document order, as QString::remove() does.
//
// The markup of an image is one tag, "<" up to the first ">" with no other
// bracket inside, whenever it has no children. Such a text occurs only as a
// stretch from a "<" to the next ">" with no "<" between, so all occurrences
// of all markups are found in one pass over `html`, each stretch looked up
// once. Cutting one after another gives the same text as long as no cut
// joins its two sides into a new occurrence; that needs an unclosed "<"
// before the cut (the last bracket kept before it is a "<"). Markups of
// another shape, and a cut with an unclosed "<" before it, take the
// image-by-image removal.
struct Cut {
    QString html;
    // Whether the parse of the HTML before the cut serves for the HTML after
    // it, once the cut images are left out (see keepsTheTree()): every cut
    // was one tag, made in one pass, with no character or entity reference
    // open before it; `cuts` counts them.
    bool clean = false;
    qsizetype cuts = 0;
};

Cut withoutImages(const QString &html, const std::vector<Scanned::Medium> &images)
{
    auto oneByOne = [&] {
        Cut cut{html};
        for (const auto &image : images) {
            if (!isExcluded(image) && !image.markup.isEmpty())
                cut.html.remove(image.markup);
        }
        return cut;
    };
    auto isTag = [](QStringView markup) {
        if (markup.size() < 2 || markup.front() != u'<' || markup.back() != u'>')
            return false;
        const QStringView inside = markup.sliced(1, markup.size() - 2);
        return !inside.contains(u'<') && !inside.contains(u'>');
    };
    QSet<QStringView> markups;
    for (const auto &image : images) {
        if (isExcluded(image) || image.markup.isEmpty())
            continue;
        if (!isTag(image.markup))
            return oneByOne();
        markups.insert(image.markup);
    }
    if (markups.isEmpty())
        return Cut{html, true};

    const QStringView text(html);
    const qsizetype size = text.size();
    auto nextBracket = [&](qsizetype from) {
        while (from < size && text[from] != u'<' && text[from] != u'>')
            ++from;
        return from;
    };
    Cut cut;
    QString &result = cut.html;
    qsizetype copied = 0;    // text before this is in the result or cut
    bool open = false;       // the last bracket kept is a "<"
    bool reference = false;  // the text kept ends in an unfinished "&..." reference
    bool unfinished = false; // a cut came right after such a reference
    auto keep = [&](QStringView kept) {
        result.append(kept);
        for (const QChar c : kept) {
            if (c == u'&')
                reference = true;
            else if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'#')
                reference = false;
        }
    };
    for (qsizetype at = nextBracket(0); at < size;) {
        if (text[at] == u'>') {
            open = false;
            at = nextBracket(at + 1);
            continue;
        }
        const qsizetype close = nextBracket(at + 1);
        if (close < size && text[close] == u'>' && markups.contains(text.sliced(at, close + 1 - at))) {
            if (open)
                return oneByOne();
            if (result.isEmpty())
                result.reserve(size);
            keep(text.sliced(copied, at - copied));
            unfinished = unfinished || reference;
            ++cut.cuts;
            copied = close + 1;
            at = nextBracket(close + 1);
            continue;
        }
        open = true;
        at = close;
    }
    if (copied == 0)
        return Cut{html, true};
    result.append(text.sliced(copied));
    cut.clean = !unfinished;
    return cut;
}

// Whether a post's parse already gives the display text of the post with its
// images cut out, so that it need not be parsed again. An image element has
// no text, so leaving it out of the walk changes nothing; what must hold is
// that the parser reads the cut HTML as the same tree without those images:
// - every cut was one tag made in one pass with no reference open before it
//   (Cut::clean), and there were as many cuts as images with markup to cut,
//   each image inside a phrase container (a paragraph, a link, ...), so each
//   cut was an image's own tag and its going opens or closes no element;
// - nothing in the HTML reads text in another way (comments, declarations,
//   script and style text, ...) or moves content between the head and the
//   body, and no tag holds a bracket, so no cut lay inside another tag;
// - no line feed at either end of the HTML before or after the cut, which the
//   display text's rules trim before parsing;
// - no NUL anywhere (see below).
bool keepsTheTree(const QString &html, const Cut &cut, const Scanned &scanned)
{
    if (html.startsWith(u'\n') || html.endsWith(u'\n'))
        return false;
    if (cut.html.size() == html.size())
        return true; // nothing was cut
    // A NUL where the parser expects content ends the document, and one inside
    // a text reads as a space: a cut before a NUL can turn one into the other.
    if (html.contains(QChar(0)))
        return false;
    if (!cut.clean || cut.html.startsWith(u'\n') || cut.html.endsWith(u'\n'))
        return false;
    qsizetype images = 0;
    for (const auto &image : scanned.images) {
        if (isExcluded(image) || image.markup.isEmpty())
            continue;
        if (!image.inPhrase)
            return false;
        ++images;
    }
    if (images != cut.cuts)
        return false;
    static const QLatin1String otherReading[] = {
        QLatin1String("script"),   QLatin1String("style"),     QLatin1String("textarea"), QLatin1String("title"),
        QLatin1String("xmp"),      QLatin1String("plaintext"), QLatin1String("iframe"),   QLatin1String("noembed"),
        QLatin1String("noframes"), QLatin1String("noscript"),  QLatin1String("head"),     QLatin1String("body"),
        QLatin1String("html"),     QLatin1String("meta"),      QLatin1String("link"),     QLatin1String("base"),
        QLatin1String("frameset"), QLatin1String("frame"),     QLatin1String("object"),   QLatin1String("select"),
        QLatin1String("isindex"),  QLatin1String("svg"),       QLatin1String("math")};
    // Each tag must end at its first ">" outside quotes, with no bracket inside
    // (in quotes or not): then no cut stretch lay inside another tag.
    const QStringView text(html);
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at)) {
        qsizetype end = at + 1;
        if (end < text.size() && (text[end] == u'!' || text[end] == u'?'))
            return false;
        if (end < text.size() && text[end] == u'/')
            ++end;
        const qsizetype start = end;
        while (end < text.size() && text[end].unicode() < 0x80 && text[end].isLetter())
            ++end;
        const QStringView name = text.sliced(start, end - start);
        for (const QLatin1String other : otherReading) {
            if (name.size() == other.size() && name.compare(other, Qt::CaseInsensitive) == 0)
                return false;
        }
        if (name.isEmpty()) {
            at = end;
            continue;
        }
        char16_t quote = 0;
        for (; end < text.size(); ++end) {
            const char16_t c = text[end].unicode();
            if (quote) {
                if (c == quote)
                    quote = 0;
                else if (c == u'<' || c == u'>')
                    return false;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'<') {
                return false;
            } else if (c == u'>') {
                break;
            }
        }
        if (end >= text.size())
            return false;
        at = end + 1;
    }
    return true;
}

// The edges of a trie of needles, (node, unit) to child, in one table
// open-addressed and made once for as many edges as the needles can have:
// no allocation per edge, and a lookup reads one slot or a few neighbours.
class TrieEdges {
public:
    explicit TrieEdges(std::size_t most)
    {
        int bits = 4;
        while ((std::size_t(1) << bits) < 2 * most)
            ++bits;
        m_shift = 64 - bits;
        m_slots.resize(std::size_t(1) << bits);
    }
    int child(int node, char16_t unit) const
    {
        const quint64 key = keyOf(node, unit);
        for (std::size_t at = slotOf(key);; at = (at + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[at];
            if (slot.child < 0 || slot.key == key)
                return slot.child;
        }
    }
    void add(int node, char16_t unit, int child)
    {
        const quint64 key = keyOf(node, unit);
        std::size_t at = slotOf(key);
        while (m_slots[at].child >= 0)
            at = (at + 1) & (m_slots.size() - 1);
        m_slots[at] = Slot{key, child};
    }

private:
    struct Slot {
        quint64 key = 0;
        int child = -1;
    };
    static quint64 keyOf(int node, char16_t unit) { return (quint64(node) << 16) | unit; }
    std::size_t slotOf(quint64 key) const { return std::size_t((key * 0x9E3779B97F4A7C15ULL) >> m_shift); }

    std::vector<Slot> m_slots;
    int m_shift = 60;
};

// Where a needle first occurs in the text of a post. A short text is
// searched place by place where the needle's first unit occurs, which costs
// less than the set-up of Qt's search; a long text takes Qt's search, which
// skips ahead rather than trying every place.
qsizetype firstOccurrence(QStringView text, QStringView needle)
{
    if (text.size() > 500)
        return text.indexOf(needle);
    const std::u16string_view units(text.utf16(), std::size_t(text.size()));
    const std::size_t at = units.find(std::u16string_view(needle.utf16(), std::size_t(needle.size())));
    return at == std::u16string_view::npos ? -1 : qsizetype(at);
}

// Where each needle first occurs in `text` (a literal search from the start),
// or -1. A few needles are searched one by one; many, as a post of thousands
// of links has, are found together in one pass (Aho-Corasick), so the cost
// stays linear in the text and the needles.
std::vector<qsizetype> firstOccurrences(QStringView text, const std::vector<QStringView> &needles)
{
    std::vector<qsizetype> found(needles.size(), -1);
    if (needles.size() <= 16) {
        for (std::size_t i = 0; i < needles.size(); ++i)
            found[i] = needles[i].isEmpty() ? -1 : firstOccurrence(text, needles[i]);
        return found;
    }
    struct Node {
        int fail = 0;
        int output = -1;  // the nearest node on the failure chain that ends a needle
        int pattern = -1; // the distinct needle ending here
        int firstChild = -1, nextSibling = -1;
        char16_t unit = 0;
    };
    std::size_t units = 0;
    for (const QStringView needle : needles)
        units += std::size_t(needle.size());
    std::vector<Node> nodes(1);
    nodes.reserve(units + 1);
    TrieEdges edges(units);
    auto child = [&](int node, char16_t unit) { return edges.child(node, unit); };
    std::vector<qsizetype> lengths;
    std::vector<int> patternOf(needles.size(), -1);
    for (std::size_t i = 0; i < needles.size(); ++i) {
        if (needles[i].isEmpty())
            continue;
        int node = 0;
        for (const QChar c : needles[i]) {
            int next = child(node, c.unicode());
            if (next < 0) {
                next = int(nodes.size());
                nodes.push_back(Node{});
                nodes.back().unit = c.unicode();
                nodes.back().nextSibling = nodes[std::size_t(node)].firstChild;
                nodes[std::size_t(node)].firstChild = next;
                edges.add(node, c.unicode(), next);
            }
            node = next;
        }
        if (nodes[std::size_t(node)].pattern < 0) {
            nodes[std::size_t(node)].pattern = int(lengths.size());
            lengths.push_back(needles[i].size());
        }
        patternOf[i] = nodes[std::size_t(node)].pattern;
    }
    // Failure links breadth first.
    std::vector<int> queue{0};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int parent = queue[head];
        for (int node = nodes[std::size_t(parent)].firstChild; node >= 0; node = nodes[std::size_t(node)].nextSibling) {
            int fail = 0;
            if (parent != 0) {
                int candidate = nodes[std::size_t(parent)].fail;
                while (candidate != 0 && child(candidate, nodes[std::size_t(node)].unit) < 0)
                    candidate = nodes[std::size_t(candidate)].fail;
                fail = std::max(child(candidate, nodes[std::size_t(node)].unit), 0);
            }
            nodes[std::size_t(node)].fail = fail;
            nodes[std::size_t(node)].output =
                nodes[std::size_t(fail)].pattern >= 0 ? fail : nodes[std::size_t(fail)].output;
            queue.push_back(node);
        }
    }
    // A node once reported has had its whole output chain reported, so each
    // chain is walked only as far as the first node reported before.
    std::vector<qsizetype> first(lengths.size(), -1);
    std::vector<bool> reported(nodes.size(), false);
    int state = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        while (state != 0 && child(state, unit) < 0)
            state = nodes[std::size_t(state)].fail;
        state = std::max(child(state, unit), 0);
        for (int node = nodes[std::size_t(state)].pattern >= 0 ? state : nodes[std::size_t(state)].output;
             node > 0 && !reported[std::size_t(node)]; node = nodes[std::size_t(node)].output) {
            reported[std::size_t(node)] = true;
            const int pattern = nodes[std::size_t(node)].pattern;
            first[std::size_t(pattern)] = at + 1 - lengths[std::size_t(pattern)];
        }
    }
    for (std::size_t i = 0; i < needles.size(); ++i)
        found[i] = patternOf[i] < 0 ? -1 : first[std::size_t(patternOf[i])];
    return found;
}

QStringView trimmedLineFeeds(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == u'\n')
        ++start;
    while (end > start && text[end - 1] == u'\n')
        --end;
    return text.sliced(start, end - start);
}

// Whether a stretch of white space ends a line or separates paragraphs.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// A paragraph that held only images is left empty, or holding white space,
// once they are cut: its line feeds and those around it would show as a tall
// gap. Every stretch of white space holding three or more line feeds becomes
// one blank line (the white space before its first and after its last line
// feed stays), and white space holding a line feed at either end of the text
// goes. Only a text whose post had images cut out is mended.
void closeGapsOfCutImages(QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    if (start == text.size()) {
        text.clear();
        return;
    }
    if (text.left(start).contains(u'\n'))
        text.remove(0, start);
    qsizetype end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    if (const qsizetype feed = text.indexOf(u'\n', end); feed >= 0)
        text.truncate(feed);
    QString mended;
    qsizetype copied = 0;
    for (qsizetype at = 0; at < text.size();) {
        if (text[at] != u'\n') {
            ++at;
            continue;
        }
        qsizetype first = at, last = at, feeds = 0;
        for (; at < text.size() && isBlank(text[at]); ++at) {
            if (text[at] == u'\n') {
                last = at;
                ++feeds;
            }
        }
        if (feeds < 3)
            continue;
        mended.append(QStringView(text).sliced(copied, first - copied));
        mended.append(QLatin1String("\n\n"));
        copied = last + 1;
    }
    if (copied == 0)
        return;
    mended.append(QStringView(text).sliced(copied));
    text = std::move(mended);
}

// The display text of a scanned post (see HTMLContent::attributedString);
// `imagesCut` when the post's images were cut out of the HTML scanned.
std::optional<AttributedString> displayText(const Scanned &scanned, bool imagesCut = false)
{
    if (!scanned.hasBody || !scanned.bodyText)
        return std::nullopt;
    const QString &body = *scanned.bodyText;
    const QStringView trimmed = trimmedLineFeeds(body);
    QString text = trimmed.size() == body.size() ? body : trimmed.toString();
    if (imagesCut)
        closeGapsOfCutImages(text);

    TextAttributes base;
    base.font = Font().body();
    base.foregroundColor = Color::textColor();
    base.paragraphStyle = ParagraphStyle{1.2};

    // A link marks the first place its text appears, which may be plain text
    // before the link itself.
    std::vector<QStringView> needles;
    std::vector<QUrl> urls;
    for (const auto &anchor : scanned.links) {
        if (!anchor.text || anchor.text->isEmpty() || !anchor.href)
            continue;
        auto url = JSONReader::url(*anchor.href);
        if (!url)
            continue;
        needles.push_back(*anchor.text);
        urls.push_back(std::move(*url));
    }
    const std::vector<qsizetype> locations = firstOccurrences(text, needles);
    std::vector<AttributedString::LinkMark> marks;
    for (std::size_t i = 0; i < needles.size(); ++i) {
        if (locations[i] >= 0)
            marks.push_back(AttributedString::LinkMark{locations[i], needles[i].size(), std::move(urls[i])});
    }
    AttributedString result(std::move(text), base);
    TextAttributes link;
    link.foregroundColor = Color::main();
    result.addLinks(link, marks);
    return result;
}

QStringList descriptions(const Scanned &scanned)
{
    QStringList result;
    for (const auto &description : scanned.descriptions) {
        if (description)
            result.append(*description);
    }
    return result;
}

// The rendering of `html` given its scan (none when it does not parse). The
// scan serves for the display text when the cut HTML would parse to the same
// tree without its images; otherwise the cut HTML is parsed again.
HTMLContent::Rendering render(const QString &html, const std::optional<Scanned> &scanned)
{
    HTMLContent::Rendering rendering;
    std::optional<AttributedString> text;
    if (!scanned) {
        text = HTMLContent::attributedString(html);
    } else {
        const Cut cut = withoutImages(html, scanned->images);
        const bool imagesCut = cut.html.size() != html.size();
        if (keepsTheTree(html, cut, *scanned)) {
            text = displayText(*scanned, imagesCut);
        } else if (const auto again = scanDirect(trimmedLineFeeds(cut.html).toString())) {
            text = displayText(*again, imagesCut);
        }
        rendering.imageDescs = descriptions(*scanned);
    }
    rendering.content = std::move(text).value_or(AttributedString());
    return rendering;
}

} // namespace

HTMLContent::HTMLContent(QString rawHTMLString, QString itemID)
    : m_rawHTMLString(std::move(rawHTMLString)), m_itemID(std::move(itemID))
{
    if (const auto scanned = scanWithReader(m_rawHTMLString)) {
        m_imageLinks = mediaLinks(scanned->images, &m_imageAltTexts);
        m_videoLinks = mediaLinks(scanned->videos);
    }
}

HTMLContent::HTMLContent(Key, QString rawHTMLString, QString itemID, QList<QUrl> imageLinks, QList<QUrl> videoLinks,
                         QStringList imageAltTexts)
    : m_rawHTMLString(std::move(rawHTMLString)), m_itemID(std::move(itemID)), m_imageLinks(std::move(imageLinks)),
      m_videoLinks(std::move(videoLinks)), m_imageAltTexts(std::move(imageAltTexts))
{
    m_imageAltTexts.resize(m_imageLinks.size());
}

QString HTMLContent::htmlStringWithoutImages(const QString &html)
{
    const auto scanned = scanWithReader(html, true);
    if (!scanned)
        return html;
    return withoutImages(html, scanned->images).html;
}

std::optional<AttributedString> HTMLContent::attributedString(const QString &fromHTML)
{
    const auto scanned = scanWithReader(trimmedLineFeeds(fromHTML).toString());
    if (!scanned)
        return std::nullopt;
    return displayText(*scanned);
}

std::optional<AttributedString> HTMLContent::attributedStringWithoutImages() const
{
    const QString cut = htmlStringWithoutImages(m_rawHTMLString);
    const auto scanned = scanWithReader(trimmedLineFeeds(cut).toString());
    if (!scanned)
        return std::nullopt;
    return displayText(*scanned, cut.size() != m_rawHTMLString.size());
}

QStringList HTMLContent::imageDescs() const
{
    const auto scanned = scanWithReader(m_rawHTMLString);
    if (!scanned)
        return {};
    return descriptions(*scanned);
}

QList<HTMLContent::TextLink> HTMLContent::textLinks(const AttributedString &string)
{
    QList<TextLink> links;
    for (const auto &run : string.linkRuns())
        links.append(TextLink{string.string().mid(run.location, run.length), run.url});
    return links;
}

QList<HTMLContent::TextLink> HTMLContent::textLinks(const std::optional<AttributedString> &string)
{
    return string ? textLinks(*string) : QList<TextLink>();
}

HTMLContent::Rendering HTMLContent::render() const
{
    return ::render(m_rawHTMLString, scanDirect(m_rawHTMLString));
}

std::pair<std::shared_ptr<const HTMLContent>, HTMLContent::Rendering> HTMLContent::makeRendered(QString rawHTMLString,
                                                                                                QString itemID)
{
    const auto scanned = scanDirect(rawHTMLString);
    QList<QUrl> images, videos;
    QStringList altTexts;
    if (scanned) {
        images = mediaLinks(scanned->images, &altTexts);
        videos = mediaLinks(scanned->videos);
    }
    Rendering rendering = ::render(rawHTMLString, scanned);
    auto content = std::make_shared<const HTMLContent>(Key(), std::move(rawHTMLString), std::move(itemID),
                                                       std::move(images), std::move(videos), std::move(altTexts));
    return {std::move(content), std::move(rendering)};
}

namespace {

QJsonArray encodeLinks(const QList<QUrl> &links)
{
    QJsonArray array;
    for (const QUrl &link : links)
        array.append(link.toString(QUrl::FullyEncoded));
    return array;
}

std::optional<QList<QUrl>> decodeLinks(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<QUrl> links;
    for (const QJsonValue &element : value.toArray()) {
        auto url = element.isString() ? JSONReader::url(element.toString()) : std::nullopt;
        if (!url)
            return std::nullopt;
        links.append(std::move(*url));
    }
    return links;
}

} // namespace

QJsonObject HTMLContent::encode() const
{
    return QJsonObject{
        {QStringLiteral("rawHTMLString"), m_rawHTMLString},
        {QStringLiteral("itemID"), m_itemID},
        {QStringLiteral("imageLinks"), encodeLinks(m_imageLinks)},
        {QStringLiteral("videoLinks"), encodeLinks(m_videoLinks)},
        {QStringLiteral("imageAltTexts"), QJsonArray::fromStringList(m_imageAltTexts)},
    };
}

std::shared_ptr<HTMLContent> HTMLContent::decode(const QJsonValue &value)
{
    if (!value.isObject())
        return nullptr;
    const QJsonObject object = value.toObject();
    auto raw = JSONReader::text(object, QLatin1String("rawHTMLString"));
    auto itemID = JSONReader::text(object, QLatin1String("itemID"));
    auto images = decodeLinks(object.value(QLatin1String("imageLinks")));
    auto videos = decodeLinks(object.value(QLatin1String("videoLinks")));
    if (!raw || !itemID || !images || !videos)
        return nullptr;
    // A cache written before the alt texts were kept has none; one that does
    // not fit its links is not trusted.
    QStringList altTexts;
    for (const QJsonValue &alt : object.value(QLatin1String("imageAltTexts")).toArray())
        altTexts.append(alt.toString());
    if (altTexts.size() != images->size())
        altTexts.clear();
    return std::make_shared<HTMLContent>(Key(), std::move(*raw), std::move(*itemID), std::move(*images),
                                         std::move(*videos), std::move(altTexts));
}
