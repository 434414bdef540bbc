// A 1,000-post timeline answer turned into items with their display text,
// beside the floor of the same work: reading the JSON and parsing each post's
// HTML once with libxml2. Also reports the memory the 1,000 items hold, and
// how rendering one post grows with its size: a post of 20,000 images and
// links against one of 2,000 (linear is 10), on the timeline's road and on
// the reference road of the separate operations, beside libxml2's own share
// of that work alone.
#include "TepoKit/Model/Item.h"

#include "bench/support/BenchMain.h"
#include "tests/support/PostFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <libxml/HTMLparser.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <malloc.h>

namespace {

constexpr int postCount = 1000;

const QByteArray &answer()
{
    static const QByteArray bytes = PostFixtures::timelineAnswer(postCount);
    return bytes;
}

QList<std::shared_ptr<Item>> parseItems(const QByteArray &bytes)
{
    const QJsonArray elements = QJsonDocument::fromJson(bytes).object().value(QLatin1String("items")).toArray();
    QList<std::shared_ptr<Item>> items;
    items.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        if (auto item = Item::fromDictionary(element.toObject()))
            items.append(std::move(item));
    }
    return items;
}

void TimelineAnswerToItems(benchmark::State &state)
{
    qsizetype made = 0;
    for (auto _ : state) {
        auto items = parseItems(answer());
        made = items.size();
        benchmark::DoNotOptimize(items);
    }
    // Posts whose author has no avatar are dropped, as the service's rules say.
    state.counters["items"] = double(made);
    state.counters["answer_kB"] = double(answer().size()) / 1000.0;
}

void FloorJsonAndOneLibxml2ParseEach(benchmark::State &state)
{
    for (auto _ : state) {
        const QJsonArray elements = QJsonDocument::fromJson(answer()).object().value(QLatin1String("items")).toArray();
        for (const QJsonValue &element : elements) {
            const QByteArray html = element[QLatin1String("content_html")].toString().toUtf8();
            htmlDocPtr document = htmlReadMemory(html.constData(), int(html.size()), "", "UTF-8",
                                                 HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
            benchmark::DoNotOptimize(document);
            if (document)
                xmlFreeDoc(document);
        }
    }
}

// One paragraph per image: a line of text, a link, the image.
QString largePost(int images)
{
    QString html;
    for (int i = 0; i < images; ++i) {
        const QString n = QString::number(i);
        html += QStringLiteral("<p>Photo ") + n +
                QStringLiteral(" of the walk, see <a href=\"https://pond.example/notes/") + n +
                QStringLiteral("\">note ") + n + QStringLiteral("</a>. <img src=\"https://pond.example/media/") + n +
                QStringLiteral(".jpg\" alt=\"photo ") + n + QStringLiteral("\"></p>\n");
    }
    return html;
}

void RenderLargePost(benchmark::State &state)
{
    const QString html = largePost(int(state.range(0)));
    qsizetype links = 0;
    for (auto _ : state) {
        auto [content, rendering] = HTMLContent::makeRendered(html, QStringLiteral("1"));
        links = rendering.content.linkRuns().size();
        benchmark::DoNotOptimize(content);
    }
    state.counters["links"] = double(links);
    state.counters["post_kB"] = double(html.size()) / 1000.0;
}

// The same post's display text on the reference road, through the HTML
// reader's operations: the HTML without its images, then its text.
void RenderLargePostReference(benchmark::State &state)
{
    const HTMLContent content(largePost(int(state.range(0))), QStringLiteral("1"));
    qsizetype links = 0;
    for (auto _ : state) {
        const auto text = content.attributedStringWithoutImages();
        links = text ? text->linkRuns().size() : 0;
        benchmark::DoNotOptimize(text);
    }
    state.counters["links"] = double(links);
}

// libxml2 alone doing its share of rendering a post: the parse, one walk
// reading every text and every attribute's value, and the free.
qsizetype libxml2ParseAndWalk(const QByteArray &utf8)
{
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), "", "UTF-8",
                                    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    qsizetype length = 0;
    for (xmlNodePtr node = doc ? xmlDocGetRootElement(doc) : nullptr; node;) {
        if (node->type == XML_TEXT_NODE && node->content)
            length += qsizetype(std::strlen(reinterpret_cast<const char *>(node->content)));
        for (xmlAttrPtr attribute = node->type == XML_ELEMENT_NODE ? node->properties : nullptr; attribute;
             attribute = attribute->next) {
            if (attribute->children && attribute->children->content)
                length += qsizetype(std::strlen(reinterpret_cast<const char *>(attribute->children->content)));
        }
        if (node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next)
            node = node->parent;
        node = node ? node->next : nullptr;
    }
    if (doc)
        xmlFreeDoc(doc);
    return length;
}

// libxml2's share of rendering the post, alone: the reference for how much
// of RenderLargePost's growth the tree leaving the processor's caches brings.
void RenderLargePostLibxml2Only(benchmark::State &state)
{
    const QByteArray utf8 = largePost(int(state.range(0))).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(libxml2ParseAndWalk(utf8));
}

// Heap bytes in use, and the resident set, held by 1,000 finished items.
void MemoryOf1000Items(benchmark::State &state)
{
    double heapBytes = 0, residentBytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t heapBefore = mallinfo2().uordblks;
        const double residentBefore = Bench::residentMiB();
        auto items = parseItems(answer());
        heapBytes = double(mallinfo2().uordblks - heapBefore);
        residentBytes = (Bench::residentMiB() - residentBefore) * 1048576.0;
        benchmark::DoNotOptimize(items);
    }
    state.counters["heap_MB"] = heapBytes / 1e6;
    state.counters["resident_MB"] = residentBytes / 1e6;
}

} // namespace

BENCHMARK(MemoryOf1000Items)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TimelineAnswerToItems)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorJsonAndOneLibxml2ParseEach)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderLargePost)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderLargePostReference)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderLargePostLibxml2Only)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    TestEnvironment::isolateUserFolders();
    QGuiApplication app(argc, argv);
    return Bench::run(
        argc, argv,
        {Bench::Ratio{"1,000-post answer / floor", "TimelineAnswerToItems", "FloorJsonAndOneLibxml2ParseEach", 1.5},
         Bench::Ratio{"post of 20,000 images and links / 2,000", "RenderLargePost/20000", "RenderLargePost/2000", 12},
         Bench::Ratio{"reference road: post of 20,000 images and links / 2,000", "RenderLargePostReference/20000",
                      "RenderLargePostReference/2000", 12},
         Bench::Ratio{"libxml2 alone, its share: post of 20,000 images and links / 2,000",
                      "RenderLargePostLibxml2Only/20000", "RenderLargePostLibxml2Only/2000", 12, "", true}});
}
