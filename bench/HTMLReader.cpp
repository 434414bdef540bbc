// Parsing a long post and searching it, the way post rendering does.
#include "TepoKit/HTMLReader/CSS.h"
#include "TepoKit/HTMLReader/Parsing.h"
#include "TepoKit/HTMLReader/XMLElement.h"
#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"

#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <chrono>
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
const QString kSearchXPaths[] = {QStringLiteral("//a"), QStringLiteral("//node()"), QStringLiteral("//@*"),
                                 QStringLiteral("//a/text() | //a/@href")};
const QString kSearchSelectors[] = {QStringLiteral("p > a[href^='https']"), QStringLiteral("body *:not(p)")};

int searchWithReader(const HTMLDocument &doc)
{
    int found = 0;
    for (const QString &xpath : kSearchXPaths)
        found += doc.searchXPath(xpath).count();
    for (const QString &selector : kSearchSelectors)
        found += doc.searchCSS(selector).count();
    return found;
}

void SearchLinks(benchmark::State &state)
{
    const auto doc = parse(linkDocument(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(searchWithReader(*doc));
}
BENCHMARK(SearchLinks)->Apply(linkSizes);

// libxml2 alone on the same document, with its elements numbered the way the
// reader numbers them, making the same searches but the union: libxml2's own
// union is quadratic, which the reader avoids. The reference for how much of
// SearchLinks' growth the tree walk itself brings (a 5,000-link tree fits the
// processor's caches, a 50,000-link tree does not).
struct BareSearch {
    explicit BareSearch(int links)
    {
        const QByteArray bytes = linkDocument(links).toUtf8();
        doc = htmlReadMemory(bytes.constData(), int(bytes.size()), "", "UTF-8", 97 | HTML_PARSE_NONET);
        xmlXPathOrderDocElems(doc);
        context = xmlXPathNewContext(doc);
        xpaths = {"//a", "//node()", "//@*"};
        for (const QString &selector : kSearchSelectors)
            xpaths.push_back(CSS::toXPath(selector)->toUtf8());
    }
    ~BareSearch()
    {
        xmlXPathFreeContext(context);
        xmlFreeDoc(doc);
    }
    BareSearch(const BareSearch &) = delete;
    BareSearch &operator=(const BareSearch &) = delete;

    int run() const
    {
        int found = 0;
        for (const QByteArray &xpath : xpaths)
            eachNode(context, xpath, [&](xmlNodePtr) { ++found; });
        return found;
    }

    htmlDocPtr doc = nullptr;
    xmlXPathContextPtr context = nullptr;
    std::vector<QByteArray> xpaths;
};

void SearchLinksLibxml2Only(benchmark::State &state)
{
    const BareSearch search(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(search.run());
}
BENCHMARK(SearchLinksLibxml2Only)->Apply(linkSizes);

// How the reader's searches grow from 5,000 to 50,000 links, against how
// libxml2 alone grows making the same searches on the same documents: the
// part of the growth that the tree walk leaving the processor's caches
// brings is libxml2's too. The four are timed in turn in every iteration,
// so a change of the machine's load reaches them alike. Counters: each
// one's growth and their quotient, the figure this is judged by.
void SearchGrowthAgainstLibxml2(benchmark::State &state)
{
    const auto small = parse(linkDocument(5000));
    const auto large = parse(linkDocument(50000));
    const BareSearch bareSmall(5000);
    const BareSearch bareLarge(50000);
    double seconds[4] = {0, 0, 0, 0};
    const auto timed = [&](int slot, const auto &search) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(search());
        seconds[slot] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        timed(0, [&] { return searchWithReader(*small); });
        timed(1, [&] { return searchWithReader(*large); });
        timed(2, [&] { return bareSmall.run(); });
        timed(3, [&] { return bareLarge.run(); });
    }
    const double reader = seconds[1] / seconds[0];
    const double bare = seconds[3] / seconds[2];
    state.counters["reader_growth"] = reader;
    state.counters["libxml2_growth"] = bare;
    state.counters["growth_vs_libxml2"] = reader / bare;
}
BENCHMARK(SearchGrowthAgainstLibxml2)->Unit(benchmark::kMillisecond);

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

// libxml2 alone making the same reads on its own parse of the same document:
// the content of the root element, of the paragraph and of every link, each
// made text, the links' run together. The reference for how much of
// TextLinks' growth the tree leaving the processor's caches brings.
void TextLinksLibxml2Only(benchmark::State &state)
{
    const QByteArray bytes = linkDocument(int(state.range(0))).toUtf8();
    htmlDocPtr doc = htmlReadMemory(bytes.constData(), int(bytes.size()), "", "UTF-8", 97 | HTML_PARSE_NONET);
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlNodePtr paragraph = nullptr;
    std::vector<xmlNodePtr> links;
    eachNode(context, "//p", [&](xmlNodePtr node) { paragraph = node; });
    eachNode(context, "//a", [&](xmlNodePtr node) { links.push_back(node); });
    xmlXPathFreeContext(context);
    for (auto _ : state) {
        qsizetype length = bareText(xmlDocGetRootElement(doc)).size() + bareText(paragraph).size();
        QString joined;
        for (xmlNodePtr link : links)
            joined += bareText(link);
        benchmark::DoNotOptimize(length + joined.size());
    }
    xmlFreeDoc(doc);
}
BENCHMARK(TextLinksLibxml2Only)->Apply(linkSizes);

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
            {"search growth from 5,000 to 50,000 links / libxml2 alone's growth on the same searches",
             "SearchGrowthAgainstLibxml2", "", 1.15, "growth_vs_libxml2"},
            {"text 50,000 links / 5,000 links", "TextLinks/50000", "TextLinks/5000", 12},
            {"libxml2 alone: text 50,000 links / 5,000 links", "TextLinksLibxml2Only/50000",
             "TextLinksLibxml2Only/5000", 12, "", true},
            {"serialisation 50,000 links / 5,000 links", "SerialiseLinks/50000", "SerialiseLinks/5000", 12},
        });
}
