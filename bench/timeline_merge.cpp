// Merging a page of 50 posts into a long timeline, building the rows'
// snapshot of the list whole, and the snapshot after a page is merged, at
// 1,000, 10,000 and 100,000 posts. A merge changes only the part of the list
// the page reaches (here the top), and the rows after it are changed from
// the rows before, so neither cost grows with the list; a snapshot built
// whole takes the list's rows as they are and fills its table of places
// once, so each tenfold step should cost about ten times as much. All are
// judged at most 12 for a tenfold step, even once the posts no longer fit in
// the processor's caches.

#include "Platform/Core/Keychain.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Network/DiscoveryCategoryStore.h"
#include "TepoKit/ViewModel/ItemList.h"
#include "TepoKit/ViewModel/ListViewModel.h"
#include "bench/support/BenchMain.h"
#include "tests/support/RecordingClient.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TimelineJSON.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QList<std::shared_ptr<Item>> posts(int newest, int count)
{
    QList<std::shared_ptr<Item>> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items << TimelineJSON::makeItem(TimelineJSON::Post{QString::number(newest - i), newest - i});
    return items;
}

const QList<std::shared_ptr<Item>> &timeline(int count)
{
    static QHash<int, QList<std::shared_ptr<Item>>> cache;
    if (!cache.contains(count))
        cache.insert(count, posts(100000, count));
    return cache[count];
}

void mergePage(benchmark::State &state)
{
    const int count = int(state.range(0));
    ItemList list(timeline(count));
    // Half of the page is new, half repeats the newest posts with new copies.
    const QList<std::shared_ptr<Item>> page = posts(100025, 50);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        list.merge(page);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // The 25 new posts, now on top, go again, so every merge finds the
        // same list; untimed, and without touching the other posts.
        list.remove(0, 25);
    }
    if (list.size() != qsizetype(count))
        state.SkipWithError("the merge lost or kept posts");
}

// A discover list of `count` posts, loaded through its client.
struct LoadedList {
    explicit LoadedList(int count)
    {
        viewModel = std::make_shared<ListViewModel>(ListType::discover(), nullptr,
                                                    std::make_shared<DiscoveryCategoryStore>(client), client);
        viewModel->didFinishLoading = [this](bool) { finished = true; };
        QList<TimelineJSON::Post> list;
        for (int i = 0; i < count; ++i)
            list << TimelineJSON::Post{QString::number(100000 - i), 100000 - i};
        answer(TimelineJSON::body(TimelineJSON::feed(list)));
    }
    // Loads once more and answers with `body`; false when nothing came.
    bool answer(const QByteArray &body)
    {
        viewModel->load();
        if (client->loads.isEmpty())
            return false;
        finished = false;
        client->answer(client->loads.size() - 1, body);
        while (!finished)
            QCoreApplication::processEvents();
        return true;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ListViewModel> viewModel;
    bool finished = false;
};

// The snapshot of every row built whole, as the list builds it after it is
// replaced (a cached copy, a change of muted words): from rows known to be
// distinct, one per post, with its table of places made whole. Its table
// fills as far as lookups reach, but the list's next page put on top checks
// the page against every row held, so each whole build pays for the whole
// table soon after: looking up the last row makes it here.
void buildSnapshot(benchmark::State &state)
{
    LoadedList loaded(int(state.range(0)));
    const QList<ViewType> rows = loaded.viewModel->snapshot().itemIdentifiers();
    if (rows.size() != state.range(0)) {
        state.SkipWithError("the list did not load");
        return;
    }
    for (auto _ : state) {
        ListViewModel::DataSourceSnapshot snapshot;
        snapshot.appendSections({ListViewModel::Section::main});
        snapshot.appendDistinctItems(rows);
        benchmark::DoNotOptimize(snapshot.contains(rows.last()));
    }
}

// The floor of buildSnapshot's growth: the same rows hashed as the snapshot
// hashes them and stored, by hash alone, in a plain table of as many slots
// (at most half full, open addressing, made anew each time). What it grows
// by at each tenfold step is what the table leaving the processor's caches
// brings, whatever code fills it.
void bareTable(benchmark::State &state)
{
    LoadedList loaded(int(state.range(0)));
    const QList<ViewType> rows = loaded.viewModel->snapshot().itemIdentifiers();
    int bits = 4;
    while ((qsizetype(1) << bits) < 2 * rows.size())
        ++bits;
    const size_t mask = (size_t(1) << bits) - 1;
    const size_t seed = QHashSeed::globalSeed();
    for (auto _ : state) {
        std::vector<quint64> table(mask + 1);
        for (const ViewType &row : rows) {
            const size_t hash = qHash(row, seed);
            size_t slot = size_t((quint64(hash) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
            while (table[slot])
                slot = (slot + 1) & mask;
            table[slot] = quint64(hash) | 1;
        }
        benchmark::DoNotOptimize(table.data());
    }
}

// A refresh whose answer repeats the 50 newest posts with new copies,
// merged, and the snapshot the screen takes after it, while the screen still
// holds the one before: what a page costs the rows, from the answer's
// arrival to the new snapshot (the page's parse included, so a flat cost).
void snapshotAfterPage(benchmark::State &state)
{
    LoadedList loaded(int(state.range(0)));
    QList<TimelineJSON::Post> newest;
    for (int i = 0; i < 50; ++i)
        newest << TimelineJSON::Post{QString::number(100000 - i), 100000 - i};
    const QByteArray page = TimelineJSON::body(TimelineJSON::feed(newest));
    ListViewModel::DataSourceSnapshot held = loaded.viewModel->snapshot();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!loaded.answer(page)) {
            state.SkipWithError("the list did not load");
            return;
        }
        held = loaded.viewModel->snapshot();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    if (held.numberOfItems() != state.range(0))
        state.SkipWithError("the merge lost or kept posts");
}

BENCHMARK(mergePage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(buildSnapshot)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(snapshotAfterPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    TestEnvironment::isolateUserFolders();
    QGuiApplication app(argc, argv);
    Keychain::setDefaultStore(Keychain::makeInMemoryStore());
    return Bench::run(
        argc, argv,
        {
            {"merge 10,000 posts / 1,000", "mergePage/10000", "mergePage/1000", 12},
            {"merge 100,000 posts / 10,000", "mergePage/100000", "mergePage/10000", 12},
            {"snapshot 10,000 posts / 1,000", "buildSnapshot/10000", "buildSnapshot/1000", 12},
            {"snapshot 100,000 posts / 10,000", "buildSnapshot/100000", "buildSnapshot/10000", 12},
            {"a bare table of the same rows' hashes: 100,000 / 10,000", "bareTable/100000", "bareTable/10000", 12, "",
             true},
            {"snapshot after a page, 10,000 posts / 1,000", "snapshotAfterPage/10000", "snapshotAfterPage/1000", 12},
            {"snapshot after a page, 100,000 posts / 10,000", "snapshotAfterPage/100000", "snapshotAfterPage/10000",
             12},
        });
}
