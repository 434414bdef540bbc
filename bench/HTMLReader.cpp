// Parsing a long post and searching it, the way post rendering does.
#include "TepoKit/HTMLReader/CSS.h"
#include "TepoKit/HTMLReader/Parsing.h"
#include "TepoKit/HTMLReader/XMLElement.h"
#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"

#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <map>
#include <vector>

namespace {

// About 60 kB: paragraphs with links, emphasis, images and a list.
const QString &longPost()
{
    static const QString post = [] {
        QString html;
        for (int i = 0; i < 200; ++i) {
            html += QStringLiteral(
                        "<p>Paragraph %1 with <a href=\"https://example.org/%1\">a link</a>, <strong>bold</strong> "
                        "and <em>caf\u00e9</em> text that runs on for a while &amp; more.</p>")
                        .arg(i);
            if (i % 20 == 0)
                html +=
                    QStringLiteral("<p><img src=\"https://example.org/%1.jpg\" alt=\"Photo %1\" class=\"photo\"></p>"
                                   "<ul><li>one</li><li>two</li><li>three</li></ul>")
                        .arg(i);
        }
        return html;
    }();
    return post;
}

std::shared_ptr<libxmlHTMLDocument> parse(const QString &html)
{
    auto made = libxmlHTMLDocument::make(html, std::nullopt, StringEncoding::utf8, kDefaultHtmlParseOption.rawValue());
    return made.has_value() ? *made : nullptr;
}

void ParseLongPost(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(longPost()));
    state.SetBytesProcessed(state.iterations() * longPost().toUtf8().size());
}
BENCHMARK(ParseLongPost);

// libxml2 alone on the same bytes: the floor for ParseLongPost.
void ParseLongPostLibxml2Only(benchmark::State &state)
{
    const QByteArray bytes = longPost().toUtf8();
    for (auto _ : state) {
        htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), "", "UTF-8", 97 | HTML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(ParseLongPostLibxml2Only);

void XPathLinks(benchmark::State &state)
{
    const auto doc = parse(longPost());
    for (auto _ : state) {
        int found = 0;
        for (const auto &link : doc->searchXPath(QStringLiteral("//a")))
            found += link->attribute(QStringLiteral("href")) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(XPathLinks);

// What post rendering reads from a post: every link's address and text, the
// photos a selector finds with their address and description, and the
// body's text.
const QString kPhotoSelector = QStringLiteral("p > img.photo[src^='https']");

void ReadLongPost(benchmark::State &state)
{
    for (auto _ : state) {
        const auto doc = parse(longPost());
        qsizetype length = 0;
        for (const auto &link : doc->searchXPath(QStringLiteral("//a"))) {
            length += link->attribute(QStringLiteral("href")).value_or(QString()).size();
            length += link->text().value_or(QString()).size();
        }
        for (const auto &photo : doc->searchCSS(kPhotoSelector)) {
            length += photo->attribute(QStringLiteral("src")).value_or(QString()).size();
            length += photo->attribute(QStringLiteral("alt")).value_or(QString()).size();
        }
        length += doc->bodyElement()->text().value_or(QString()).size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(ReadLongPost);

// The same reads straight through libxml2 from the same bytes, with the
// selector's XPath made once: the floor for ReadLongPost.
std::optional<QString> bareAttribute(xmlNodePtr node, const char *name)
{
    xmlChar *value = xmlGetProp(node, BAD_CAST name);
    if (!value)
        return std::nullopt;
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

QString bareText(xmlNodePtr node)
{
    xmlChar *content = xmlNodeGetContent(node);
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return text;
}

template <typename Read>
void eachNode(xmlXPathContextPtr context, const QByteArray &xpath, Read read)
{
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST xpath.constData(), context);
    if (result && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            read(result->nodesetval->nodeTab[i]);
    }
    xmlXPathFreeObject(result);
}

void ReadLongPostLibxml2Only(benchmark::State &state)
{
    const QByteArray bytes = longPost().toUtf8();
    const QByteArray photos = CSS::toXPath(kPhotoSelector)->toUtf8();
    for (auto _ : state) {
        htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), "", "UTF-8", 97 | HTML_PARSE_NONET);
        xmlXPathContextPtr context = xmlXPathNewContext(doc);
        qsizetype length = 0;
        eachNode(context, "//a", [&](xmlNodePtr link) {
            length += bareAttribute(link, "href").value_or(QString()).size();
            length += bareText(link).size();
        });
        eachNode(context, photos, [&](xmlNodePtr photo) {
            length += bareAttribute(photo, "src").value_or(QString()).size();
            length += bareAttribute(photo, "alt").value_or(QString()).size();
        });
        bool body = false;
        eachNode(context, "//body", [&](xmlNodePtr node) {
            if (!body)
                length += bareText(node).size();
            body = true;
        });
        benchmark::DoNotOptimize(length);
        xmlXPathFreeContext(context);
        xmlFreeDoc(doc);
    }
}
BENCHMARK(ReadLongPostLibxml2Only);

void CSSImages(benchmark::State &state)
{
    const auto doc = parse(longPost());
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->searchCSS(QStringLiteral("p > img.photo[src^='https']")).count());
}
BENCHMARK(CSSImages);

void CSSToXPath(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CSS::toXPath(QStringLiteral("div.content > p:nth-child(2n+1) a[href$='.png'], ul li:not(.done)")));
}
BENCHMARK(CSSToXPath);

// What rendering one post costs: parse, walk the body's nodes, read texts and attributes.
void RenderLongPost(benchmark::State &state)
{
    for (auto _ : state) {
        const auto doc = parse(longPost());
        qsizetype length = 0;
        for (const auto &node : doc->bodyElement()->searchXPath(QStringLiteral(".//text() | .//img | .//a"))) {
            length += node->text().value_or(QString()).size();
            length += node->attribute(QStringLiteral("src")).value_or(QString()).size();
        }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(RenderLongPost);

// A post of ordinary length: what one search costs beyond the parse.
const QString kShortPost =
    QStringLiteral("<p>Sourdough update: the starter survived. <a href=\"https://example.org/loaf\">Loaf #14</a> "
                   "is the best yet.</p><p><img src=\"https://example.org/loaf.jpg\" alt=\"Loaf\"></p>");

void ParseShortPost(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(kShortPost));
}
BENCHMARK(ParseShortPost);

void SearchShortPost(benchmark::State &state)
{
    const auto doc = parse(kShortPost);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->searchXPath(QStringLiteral("//img | //a | //body")).count());
}
BENCHMARK(SearchShortPost);

void SerialiseLongPost(benchmark::State &state)
{
    const auto doc = parse(longPost());
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->bodyElement()->innerHTML());
}
BENCHMARK(SerialiseLongPost);

// A document of `links` links in one paragraph, about 50 bytes each: the
// shape where a search's document-order sort and a serialisation's buffer
// growth cost most, since every link is a sibling of every other.
const QString &linkDocument(int links)
{
    static std::map<int, QString> made;
    QString &html = made[links];
    if (html.isEmpty()) {
        html = QStringLiteral("<p>");
        for (int i = 0; i < links; ++i)
            html += QStringLiteral("<a href=\"https://example.org/%1\">link %1</a> ").arg(i);
        html += QStringLiteral("</p>");
    }
    return html;
}

// Cost per link must stay flat from 5,000 to 50,000 links.
void linkSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
}

// The searches the fuzz target and the post renderer make: whole-tree and
// attribute steps, a union, and CSS selectors with and without conditions.
void SearchLinks(benchmark::State &state)
{
    const auto doc = parse(linkDocument(int(state.range(0))));
    const QString xpaths[] = {QStringLiteral("//a"), QStringLiteral("//node()"), QStringLiteral("//@*"),
                              QStringLiteral("//a/text() | //a/@href")};
    const QString selectors[] = {QStringLiteral("p > a[href^='https']"), QStringLiteral("body *:not(p)")};
    for (auto _ : state) {
        int found = 0;
        for (const QString &xpath : xpaths)
            found += doc->searchXPath(xpath).count();
        for (const QString &selector : selectors)
            found += doc->searchCSS(selector).count();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(SearchLinks)->Apply(linkSizes);

// libxml2 alone on the same document, with its elements numbered the way the
// reader numbers them, making the same searches but the union: libxml2's own
// union is quadratic, which the reader avoids. The reference for how much of
// SearchLinks' growth the tree walk itself brings (a 5,000-link tree fits the
// processor's caches, a 50,000-link tree does not).
void SearchLinksLibxml2Only(benchmark::State &state)
{
    const QByteArray bytes = linkDocument(int(state.range(0))).toUtf8();
    htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), "", "UTF-8", 97 | HTML_PARSE_NONET);
    xmlXPathOrderDocElems(doc);
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    std::vector<QByteArray> xpaths = {"//a", "//node()", "//@*"};
    for (const QString &selector : {QStringLiteral("p > a[href^='https']"), QStringLiteral("body *:not(p)")})
        xpaths.push_back(CSS::toXPath(selector)->toUtf8());
    for (auto _ : state) {
        int found = 0;
        for (const QByteArray &xpath : xpaths)
            eachNode(context, xpath, [&](xmlNodePtr) { ++found; });
        benchmark::DoNotOptimize(found);
    }
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
}
BENCHMARK(SearchLinksLibxml2Only)->Apply(linkSizes);

// The document's text, the paragraph's, and every link's run together.
void TextLinks(benchmark::State &state)
{
    const auto doc = parse(linkDocument(int(state.range(0))));
    const auto paragraph = doc->firstXPath(QStringLiteral("//p"));
    const auto links = doc->searchXPath(QStringLiteral("//a")).nodeSet();
    for (auto _ : state) {
        qsizetype length = doc->text()->size() + paragraph->text()->size();
        length += links->text()->size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(TextLinks)->Apply(linkSizes);

// The document as HTML and as XML, the paragraph's inner HTML, and every
// link's HTML run together.
void SerialiseLinks(benchmark::State &state)
{
    const auto doc = parse(linkDocument(int(state.range(0))));
    const auto paragraph = doc->firstXPath(QStringLiteral("//p"));
    const auto links = doc->searchXPath(QStringLiteral("//a")).nodeSet();
    for (auto _ : state) {
        qsizetype length = doc->toHTML()->size() + doc->toXMLString()->size();
        length += paragraph->innerHTML()->size() + paragraph->toHTML()->size();
        length += links->toHTML()->size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(SerialiseLinks)->Apply(linkSizes);

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv,
        {
            {"parse and search / libxml2 alone doing the same", "ReadLongPost", "ReadLongPostLibxml2Only", 1.15},
            {"search 50,000 links / 5,000 links", "SearchLinks/50000", "SearchLinks/5000", 12},
            {"text 50,000 links / 5,000 links", "TextLinks/50000", "TextLinks/5000", 12},
            {"serialisation 50,000 links / 5,000 links", "SerialiseLinks/50000", "SerialiseLinks/5000", 12},
            {"libxml2 alone, for reference: search 50,000 links / 5,000 links", "SearchLinksLibxml2Only/50000",
             "SearchLinksLibxml2Only/5000", 12},
        });
}
