// The virtualised table view with rows of wrapped plain text whose heights
// are measured: the first show of a long list against a short one (only
// the rows in sight are built and measured, so the two should cost about
// the same), scrolling a long list in 400-pixel steps, and applying a
// snapshot with one new row, or a page of rows, at the top of a long list.
#include "Platform/Core/Snapshot.h"
#include "Platform/UI/DiffableDataSource.h"
#include "Platform/UI/TableView.h"

#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

class TextCell : public TableViewCell {
public:
    TextCell()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        name = new QLabel(this);
        text = new QLabel(this);
        for (QLabel *label : {name, text}) {
            label->setTextFormat(Qt::PlainText);
            layout->addWidget(label);
        }
        text->setWordWrap(true);
    }
    QLabel *name;
    QLabel *text;
};

QString postText(int row)
{
    static const QString sentence =
        QStringLiteral("A walk along the harbour, the light on the water and a few words about it. ");
    return sentence.repeated(1 + row % 4);
}

enum class Section { main };
using Source = DiffableDataSource<Section, int>;

struct List {
    explicit List(int rows)
        : source(&table, [](TableView &view, const IndexPath &path, const int &id) -> TableViewCell * {
              auto *cell = static_cast<TextCell *>(view.dequeueReusableCell("TextCell", path));
              cell->name->setText(QStringLiteral("Author %1").arg(id % 37));
              cell->text->setText(postText(id));
              return cell;
          })
    {
        table.resize(420, 900);
        table.registerCell("TextCell", [] { return new TextCell; });
        snapshot.appendSections({Section::main});
        QList<int> ids(rows);
        for (int i = 0; i < rows; ++i)
            ids[i] = i;
        snapshot.appendItems(ids);
    }
    void show()
    {
        source.apply(snapshot);
        table.show();
        table.layoutIfNeeded();
    }
    TableView table;
    Source source;
    Snapshot<Section, int> snapshot;
};

void FirstShow(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<List>(int(state.range(0)));
        state.ResumeTiming();
        list->show();
        benchmark::DoNotOptimize(list->table.visibleCells().size());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstShow)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

void ScrollStep(benchmark::State &state)
{
    List list(1000);
    list.show();
    QScrollBar *bar = list.table.verticalScrollBar();
    for (auto _ : state) {
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        bar->setValue(bar->value() + 400);
    }
    state.counters["cells"] = list.table.createdCellCount();
}
BENCHMARK(ScrollStep)->Unit(benchmark::kMicrosecond);

void ApplyOneNewRow(benchmark::State &state)
{
    List list(5000);
    list.show();
    int next = 100000;
    for (auto _ : state) {
        list.snapshot.insertItems({next++}, list.snapshot.itemIdentifiers().first());
        list.source.apply(list.snapshot);
        list.table.layoutIfNeeded();
    }
}
BENCHMARK(ApplyOneNewRow)->Unit(benchmark::kMillisecond);

// A page of 50 newer posts arriving above a reader at row 500 of 5,000;
// between rounds the page is taken away again (untimed).
void ApplyPageAbove(benchmark::State &state)
{
    List list(5000);
    list.show();
    list.table.scrollToRow({0, 500}, TableView::ScrollPosition::top, false);
    QList<int> page(50);
    int next = 100000;
    for (auto _ : state) {
        for (int &id : page)
            id = next++;
        list.snapshot.insertItems(page, list.snapshot.itemIdentifiers().first());
        list.source.apply(list.snapshot);
        list.table.layoutIfNeeded();
        state.PauseTiming();
        list.snapshot.deleteItems(page);
        list.source.apply(list.snapshot);
        list.table.layoutIfNeeded();
        state.ResumeTiming();
    }
}
BENCHMARK(ApplyPageAbove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return Bench::run(argc, argv,
                      {
                          {"first show 5,000 rows / 50 rows", "FirstShow/5000", "FirstShow/50", 1.2},
                          {"scroll step", "ScrollStep", "", 1.0},
                      });
}
