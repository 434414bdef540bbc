#include "TepoKit/Model/HTMLContent.h"

#include "TepoKit/HTMLReader/ParseOption.h"
#include "TepoKit/HTMLReader/StringEncoding.h"
#include "TepoKit/HTMLReader/XMLElement.h"
#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"
#include "TepoKit/Model/JSONReader.h"

#include <QJsonArray>

namespace {

using Document = std::shared_ptr<libxmlHTMLDocument>;

// One search finds every element the rules look at, in document order:
// images ("//img | //src"), videos ("//video | //src"), described images
// ("//img | //alt"), links ("//a | //href") and the body ("//body").
const QString elementsQuery = QStringLiteral("//img | //src | //video | //alt | //a | //href | //body");

using Element = std::shared_ptr<XMLElement>;

struct Elements {
    Element body;
    std::vector<Element> images, videos, described, links;
};

// Every parse: UTF-8, no URL, the reader's default HTML options.
Document parse(const QString &html)
{
    auto result = libxmlHTMLDocument::make(html, std::nullopt, StringEncoding::utf8, kDefaultHtmlParseOption.rawValue());
    if (const auto *document = result.valuePointer())
        return *document;
    return nullptr;
}

Elements scan(const libxmlHTMLDocument &document)
{
    Elements found;
    for (const Element &element : document.searchXPath(elementsQuery)) {
        const QString name = element->elementName().value_or(QString());
        if (name == QLatin1String("img")) {
            found.images.push_back(element);
            found.described.push_back(element);
        } else if (name == QLatin1String("src")) {
            found.images.push_back(element);
            found.videos.push_back(element);
        } else if (name == QLatin1String("video")) {
            found.videos.push_back(element);
        } else if (name == QLatin1String("alt")) {
            found.described.push_back(element);
        } else if (name == QLatin1String("a") || name == QLatin1String("href")) {
            found.links.push_back(element);
        } else if (name == QLatin1String("body") && !found.body) {
            found.body = element;
        }
    }
    return found;
}

// Small pictures that belong to the text (emoji, book covers) are not media.
// Only a class attribute that is exactly one of these names counts.
bool isExcluded(const XMLElement &element)
{
    const auto classes = element.attribute(QStringLiteral("class"));
    return classes && (*classes == QLatin1String("mini_thumbnail") || *classes == QLatin1String("wp-smiley"));
}

QList<QUrl> mediaLinks(const std::vector<Element> &elements)
{
    QList<QUrl> links;
    for (const auto &element : elements) {
        if (isExcluded(*element))
            continue;
        if (const auto source = element->attribute(QStringLiteral("src"))) {
            if (auto url = JSONReader::url(*source))
                links.append(std::move(*url));
        }
    }
    return links;
}

// Cuts every occurrence of each image's serialisation out of `html`.
QString withoutImages(QString html, const std::vector<Element> &images)
{
    for (const auto &image : images) {
        if (isExcluded(*image))
            continue;
        const QString markup = image->toHTML().value_or(QString());
        if (!markup.isEmpty())
            html.remove(markup);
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

bool hasLineFeedAtAnEnd(const QString &text)
{
    return text.startsWith(u'\n') || text.endsWith(u'\n');
}

// The display text of a parsed document (see HTMLContent::attributedString).
std::optional<AttributedString> displayText(const Elements &elements)
{
    const Element &body = elements.body;
    if (!body)
        return std::nullopt;
    const auto bodyText = body->text();
    if (!bodyText)
        return std::nullopt;
    const QString text = trimmedLineFeeds(*bodyText).toString();

    TextAttributes base;
    base.font = Font().body();
    base.foregroundColor = Color::textColor();
    base.paragraphStyle = ParagraphStyle{1.2};
    AttributedString result(text, base);

    TextAttributes link;
    link.foregroundColor = Color::main();
    for (const auto &anchor : elements.links) {
        const auto linkText = anchor->textContent();
        if (!linkText || linkText->isEmpty())
            continue;
        const auto href = anchor->attribute(QStringLiteral("href"));
        if (!href)
            continue;
        auto url = JSONReader::url(*href);
        if (!url)
            continue;
        // A link marks the first place its text appears, which may be
        // plain text before the link itself.
        const qsizetype location = text.indexOf(*linkText);
        if (location < 0)
            continue;
        link.link = std::move(url);
        result.addAttributes(link, location, linkText->size());
    }
    return result;
}

QStringList descriptions(const Elements &elements)
{
    QStringList result;
    for (const auto &image : elements.described) {
        if (auto alt = image->attribute(QStringLiteral("alt")))
            result.append(std::move(*alt));
    }
    return result;
}

// The rendering of `html` given what its parse holds (none when it does not
// parse). The parse serves for the display text only when cutting the images
// out and trimming line feeds left the HTML as it was; otherwise the changed
// HTML is parsed again.
HTMLContent::Rendering render(const QString &html, const std::optional<Elements> &elements)
{
    HTMLContent::Rendering rendering;
    if (!elements) {
        rendering.content = HTMLContent::attributedString(html).value_or(AttributedString());
        return rendering;
    }
    const QString cut = withoutImages(html, elements->images);
    std::optional<AttributedString> text;
    if (cut.size() == html.size() && !hasLineFeedAtAnEnd(html))
        text = displayText(*elements);
    else
        text = HTMLContent::attributedString(cut);
    rendering.content = std::move(text).value_or(AttributedString());
    rendering.imageDescs = descriptions(*elements);
    return rendering;
}

std::optional<Elements> parseAndScan(const QString &html)
{
    const Document document = parse(html);
    if (!document)
        return std::nullopt;
    return scan(*document);
}

} // namespace

HTMLContent::HTMLContent(QString rawHTMLString, QString itemID)
    : m_rawHTMLString(std::move(rawHTMLString)), m_itemID(std::move(itemID))
{
    if (const auto elements = parseAndScan(m_rawHTMLString)) {
        m_imageLinks = mediaLinks(elements->images);
        m_videoLinks = mediaLinks(elements->videos);
    }
}

HTMLContent::HTMLContent(QString rawHTMLString, QString itemID, QList<QUrl> imageLinks, QList<QUrl> videoLinks)
    : m_rawHTMLString(std::move(rawHTMLString)), m_itemID(std::move(itemID)), m_imageLinks(std::move(imageLinks)),
      m_videoLinks(std::move(videoLinks))
{
}

QString HTMLContent::htmlStringWithoutImages(const QString &html)
{
    const auto elements = parseAndScan(html);
    if (!elements)
        return html;
    return withoutImages(html, elements->images);
}

std::optional<AttributedString> HTMLContent::attributedString(const QString &fromHTML)
{
    const auto elements = parseAndScan(trimmedLineFeeds(fromHTML).toString());
    if (!elements)
        return std::nullopt;
    return displayText(*elements);
}

std::optional<AttributedString> HTMLContent::attributedStringWithoutImages() const
{
    return attributedString(htmlStringWithoutImages(m_rawHTMLString));
}

QStringList HTMLContent::imageDescs() const
{
    const auto elements = parseAndScan(m_rawHTMLString);
    if (!elements)
        return {};
    return descriptions(*elements);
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
    return ::render(m_rawHTMLString, parseAndScan(m_rawHTMLString));
}

std::pair<std::shared_ptr<const HTMLContent>, HTMLContent::Rendering> HTMLContent::makeRendered(QString rawHTMLString, QString itemID)
{
    const auto elements = parseAndScan(rawHTMLString);
    QList<QUrl> images, videos;
    if (elements) {
        images = mediaLinks(elements->images);
        videos = mediaLinks(elements->videos);
    }
    Rendering rendering = ::render(rawHTMLString, elements);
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
    return std::shared_ptr<HTMLContent>(new HTMLContent(std::move(*raw), std::move(*itemID), std::move(*images), std::move(*videos)));
}
