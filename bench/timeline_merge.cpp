// Merging a page of 50 new posts into a long timeline, and building the
// rows' snapshot of the merged list, at 1,000 and 10,000 posts. The merge is
// a hash-set pass and a stable sort, so the cost should grow as n log n: the
// 10,000-post times should stay near 13 times the 1,000-post ones (10 x
// log 10000 / log 1000), well short of the 100 times of a quadratic merge.

#include "Platform/Core/Keychain.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Network/DiscoveryCategoryStore.h"
#include "TepoKit/ViewModel/ListViewModel.h"
#include "tests/support/RecordingClient.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TimelineJSON.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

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
    const QList<std::shared_ptr<Item>> &old = timeline(count);
    // Half of the page is new, half repeats the newest posts.
    const QList<std::shared_ptr<Item>> page = posts(100025, 50);
    for (auto _ : state)
        benchmark::DoNotOptimize(ListViewModel::merged(page, old));
    state.SetComplexityN(count);
}

void buildSnapshot(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto client = std::make_shared<RecordingClient>();
    auto viewModel = std::make_shared<ListViewModel>(ListType::discover(), nullptr,
                                                     std::make_shared<DiscoveryCategoryStore>(client), client);
    viewModel->load();
    if (client->loads.isEmpty()) {
        state.SkipWithError("the list did not load");
        return;
    }
    QList<TimelineJSON::Post> list;
    for (int i = 0; i < count; ++i)
        list << TimelineJSON::Post{QString::number(100000 - i), 100000 - i};
    client->answer(0, TimelineJSON::body(TimelineJSON::feed(list)));
    while (viewModel->shouldLoad())
        QCoreApplication::processEvents();
    for (auto _ : state)
        benchmark::DoNotOptimize(viewModel->snapshot());
    state.SetComplexityN(count);
}

BENCHMARK(mergePage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);
BENCHMARK(buildSnapshot)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNLogN);

} // namespace

int main(int argc, char **argv)
{
    TestEnvironment::isolateUserFolders();
    QGuiApplication app(argc, argv);
    Keychain::setDefaultStore(Keychain::makeInMemoryStore());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
