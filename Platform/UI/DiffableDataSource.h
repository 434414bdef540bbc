#pragma once

#include "Platform/UI/DiffableDataSourceBase.h"
#include "Platform/UI/TableView.h"

#include <QSet>

#include <functional>
#include <vector>

// Feeds a TableView from a Snapshot: apply() hands the table the new rows,
// and the cell provider fills a dequeued cell for an item identifier. Rows
// whose identifier stays keep their measured height; rows the snapshot
// marks as reloaded are filled and measured anew. The data source sets
// itself as the table's data source and must outlive that role (or be
// replaced first); it does not own the table.
template <typename SectionId, typename ItemId>
class DiffableDataSource
    : public DiffableDataSourceBase<TableView, TableViewDataSource, TableViewCell, SectionId, ItemId> {
    using Base = DiffableDataSourceBase<TableView, TableViewDataSource, TableViewCell, SectionId, ItemId>;

public:
    using typename Base::CellProvider;
    using typename Base::SnapshotType;

    DiffableDataSource(TableView *tableView, CellProvider cellProvider) : Base(tableView, std::move(cellProvider))
    {
        this->attach();
    }

    // Rows change at once; `animatingDifferences` is accepted for callers
    // written against animated updates and changes nothing yet. The
    // completion runs after the table took the rows.
    void apply(const SnapshotType &snapshot, bool animatingDifferences = false,
               const std::function<void()> &completion = {})
    {
        Q_UNUSED(animatingDifferences);
        const SnapshotType previous = this->store(snapshot);
        const SnapshotType &current = this->current();

        std::vector<int> previousRows;
        QSet<int> remeasure;
        if (previous.numberOfItems() == 0) {
            // A first show: every row is new, and none is looked up.
            previousRows.assign(size_t(current.numberOfItems()), -1);
        } else {
            previousRows.reserve(current.numberOfItems());
            const bool anyReloaded = !current.reloadedItemIdentifiers().isEmpty();
            int row = 0;
            for (const auto &items : this->items()) {
                for (const auto &item : items) {
                    previousRows.push_back(previous.indexOfItem(item).value_or(-1));
                    if (anyReloaded && current.reloadedItemIdentifiers().contains(item))
                        remeasure.insert(row);
                    ++row;
                }
            }
        }
        if (TableView *tableView = this->view())
            tableView->reloadData(previousRows, remeasure);
        if (completion)
            completion();
    }

    // TableViewDataSource
    int numberOfSections(TableView &) const override { return this->sectionCount(); }
    int numberOfRows(TableView &, int section) const override { return this->itemCount(section); }
    TableViewCell *cellForRow(TableView &tableView, const IndexPath &indexPath) override
    {
        return this->cell(tableView, indexPath);
    }
};
