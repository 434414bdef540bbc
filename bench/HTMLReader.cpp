// Parsing a long post and searching it, the way post rendering does.
#include "TepoKit/HTMLReader/CSS.h"
#include "TepoKit/HTMLReader/Parsing.h"
#include "TepoKit/HTMLReader/XMLElement.h"
#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"

#include <benchmark/benchmark.h>

#include <libxml/HTMLparser.h>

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

} // namespace

BENCHMARK_MAIN();
