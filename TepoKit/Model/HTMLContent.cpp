#include "TepoKit/Model/HTMLContent.h"

#include "TepoKit/HTMLReader/LibxmlOwned.h"
#include "TepoKit/HTMLReader/ParseOption.h"
#include "TepoKit/HTMLReader/RawHTMLDocument.h"
#include "TepoKit/HTMLReader/StringEncoding.h"
#include "TepoKit/HTMLReader/XMLElement.h"
#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"
#include "TepoKit/Helper/JSONReader.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"

#include <QJsonArray>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <limits>
#include <memory>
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
        QString markup; // images only: how the parser writes the element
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

ElementKind kindOf(const char *name)
{
    static const struct {
        const char *name;
        ElementKind kind;
    } kinds[] = {{"img", ElementKind::img},  {"src", ElementKind::src}, {"video", ElementKind::video},
                 {"alt", ElementKind::alt},  {"a", ElementKind::link},  {"href", ElementKind::link},
                 {"body", ElementKind::body}};
    for (const auto &entry : kinds) {
        if (qstrcmp(name, entry.name) == 0)
            return entry.kind;
    }
    return ElementKind::other;
}

// Adds one found element; `read` gives an attribute, `markup` the element's
// HTML and `text` its text, each when the element's kind needs it.
template <typename Read, typename Markup, typename Text>
void collect(Scanned &scanned, ElementKind kind, Read read, Markup markup, Text text)
{
    switch (kind) {
    case ElementKind::img:
    case ElementKind::src: {
        Scanned::Medium medium{read("class"), read("src"), markup()};
        if (kind == ElementKind::src)
            scanned.videos.push_back(Scanned::Medium{medium.classes, medium.source, QString()});
        else
            scanned.descriptions.push_back(read("alt"));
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
// and one search for all the elements above.
std::optional<Scanned> scanWithReader(const QString &html)
{
    auto parsed =
        libxmlHTMLDocument::make(html, std::nullopt, StringEncoding::utf8, kDefaultHtmlParseOption.rawValue());
    if (!parsed)
        return std::nullopt;
    const auto &document = *parsed;
    Scanned scanned;
    const XPathObject found =
        document->searchXPath(QStringLiteral("//img | //src | //video | //alt | //a | //href | //body"));
    for (const auto &element : found) {
        const ElementKind kind = kindOf(element->elementName().value_or(QString()).toUtf8().constData());
        collect(
            scanned, kind, [&](const char *name) { return element->attribute(QString::fromLatin1(name)); },
            [&] { return element->toHTML().value_or(QString()); }, [&] { return element->text(); });
    }
    return scanned;
}

std::optional<QString> attributeOf(xmlNodePtr element, const char *name)
{
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
        if (qstrcmp(reinterpret_cast<const char *>(attribute->name), name) != 0)
            continue;
        if (!attribute->children)
            return QString();
        return Libxml::content(attribute->children);
    }
    return std::nullopt;
}

QString markupOf(xmlDocPtr doc, xmlNodePtr element)
{
    return Libxml::htmlDump(doc, element).value_or(QString());
}

// The same reads straight over libxml2's tree, for the posts of a timeline
// answer, where the reader's per-search set-up would cost more than the
// parse; RawHTMLDocument parses with the reader's guarantees. It gives what scanWithReader() gives (the tests and the
// fuzz target compare the two); text the reader would not encode the same way goes to the reader.
std::optional<Scanned> scanDirect(const QString &html)
{
    if (!html.isValidUtf16())
        return scanWithReader(html);
    const RawHTMLDocument parsed(html.toUtf8(), kDefaultHtmlParseOption.rawValue());
    const xmlDocPtr doc = parsed.doc();
    if (!doc)
        return std::nullopt;
    Scanned scanned;
    // Every element below the document node, in document order.
    xmlNodePtr node = doc->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE && !node->ns) {
            const ElementKind kind = kindOf(reinterpret_cast<const char *>(node->name));
            if (kind != ElementKind::other)
                collect(
                    scanned, kind, [&](const char *name) { return attributeOf(node, name); },
                    [&] { return markupOf(doc, node); }, [&] { return Libxml::content(node); });
        }
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next)
            node = node->parent == reinterpret_cast<xmlNodePtr>(doc) ? nullptr : node->parent;
        if (node)
            node = node->next;
    }
    return scanned;
}

// Small pictures that belong to the text (emoji, book covers) are not media.
// Only a class attribute that is exactly one of these names counts.
bool isExcluded(const Scanned::Medium &medium)
{
    return medium.classes &&
           (*medium.classes == QLatin1String("mini_thumbnail") || *medium.classes == QLatin1String("wp-smiley"));
}

QList<QUrl> mediaLinks(const std::vector<Scanned::Medium> &media)
{
    QList<QUrl> links;
    for (const auto &medium : media) {
        if (isExcluded(medium) || !medium.source)
            continue;
        if (auto url = JSONReader::url(*medium.source))
            links.append(std::move(*url));
    }
    return links;
}

// Cuts every occurrence of each image's markup out of `html`.
QString withoutImages(QString html, const std::vector<Scanned::Medium> &images)
{
    for (const auto &image : images) {
        if (!isExcluded(image) && !image.markup.isEmpty())
            html.remove(image.markup);
    }
    return html;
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

// The display text of a scanned post (see HTMLContent::attributedString).
std::optional<AttributedString> displayText(const Scanned &scanned)
{
    if (!scanned.hasBody || !scanned.bodyText)
        return std::nullopt;
    const QString text = trimmedLineFeeds(*scanned.bodyText).toString();

    TextAttributes base;
    base.font = Font().body();
    base.foregroundColor = Color::textColor();
    base.paragraphStyle = ParagraphStyle{1.2};
    AttributedString result(text, base);

    TextAttributes link;
    link.foregroundColor = Color::main();
    for (const auto &anchor : scanned.links) {
        if (!anchor.text || anchor.text->isEmpty() || !anchor.href)
            continue;
        auto url = JSONReader::url(*anchor.href);
        if (!url)
            continue;
        // A link marks the first place its text appears, which may be
        // plain text before the link itself.
        const qsizetype location = text.indexOf(*anchor.text);
        if (location < 0)
            continue;
        link.link = std::move(url);
        result.addAttributes(link, location, anchor.text->size());
    }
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
// scan serves for the display text only when cutting the images out and
// trimming line feeds left the HTML as it was; otherwise the changed HTML is
// parsed again.
HTMLContent::Rendering render(const QString &html, const std::optional<Scanned> &scanned)
{
    HTMLContent::Rendering rendering;
    std::optional<AttributedString> text;
    if (!scanned) {
        text = HTMLContent::attributedString(html);
    } else {
        const QString cut = withoutImages(html, scanned->images);
        if (cut.size() == html.size() && !html.startsWith(u'\n') && !html.endsWith(u'\n')) {
            text = displayText(*scanned);
        } else if (const auto again = scanDirect(trimmedLineFeeds(cut).toString())) {
            text = displayText(*again);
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
        m_imageLinks = mediaLinks(scanned->images);
        m_videoLinks = mediaLinks(scanned->videos);
    }
}

HTMLContent::HTMLContent(QString rawHTMLString, QString itemID, QList<QUrl> imageLinks, QList<QUrl> videoLinks)
    : m_rawHTMLString(std::move(rawHTMLString)), m_itemID(std::move(itemID)), m_imageLinks(std::move(imageLinks)),
      m_videoLinks(std::move(videoLinks))
{}

QString HTMLContent::htmlStringWithoutImages(const QString &html)
{
    const auto scanned = scanWithReader(html);
    if (!scanned)
        return html;
    return withoutImages(html, scanned->images);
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
    return attributedString(htmlStringWithoutImages(m_rawHTMLString));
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
    if (scanned) {
        images = mediaLinks(scanned->images);
        videos = mediaLinks(scanned->videos);
    }
    Rendering rendering = ::render(rawHTMLString, scanned);
    auto content = std::shared_ptr<const HTMLContent>(
        new HTMLContent(std::move(rawHTMLString), std::move(itemID), std::move(images), std::move(videos)));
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
    return std::shared_ptr<HTMLContent>(
        new HTMLContent(std::move(*raw), std::move(*itemID), std::move(*images), std::move(*videos)));
}
