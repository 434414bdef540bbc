#pragma once

#include "Platform/Core/Snapshot.h"
#include "Platform/UI/TableView.h"

#include <functional>
#include <optional>
#include <vector>

// Feeds a TableView from a Snapshot: apply() hands the table the new rows,
// and the cell provider fills a dequeued cell for an item identifier. Rows
// whose identifier stays keep their measured height; rows the snapshot
// marks as reloaded are filled and measured anew. The data source sets
// itself as the table's data source and must outlive that role (or be
// replaced first); it does not own the table.
template <typename SectionId, typename ItemId>
class DiffableDataSource : public TableViewDataSource {
public:
    using SnapshotType = Snapshot<SectionId, ItemId>;
    using CellProvider = std::function<TableViewCell *(TableView &, const IndexPath &, const ItemId &)>;

    DiffableDataSource(TableView *tableView, CellProvider cellProvider)
        : m_tableView(tableView), m_cellProvider(std::move(cellProvider))
    {
        m_tableView->setDataSource(this);
    }
    ~DiffableDataSource() override
    {
        if (m_tableView && m_tableView->dataSource() == this)
            m_tableView->setDataSource(nullptr);
    }
    DiffableDataSource(const DiffableDataSource &) = delete;
    DiffableDataSource &operator=(const DiffableDataSource &) = delete;

    // Rows change at once; `animatingDifferences` is accepted for callers
    // written against animated updates and changes nothing yet. The
    // completion runs after the table took the rows.
    void apply(const SnapshotType &snapshot, bool animatingDifferences = false,
               const std::function<void()> &completion = {})
    {
        Q_UNUSED(animatingDifferences);
        const SnapshotType previous = std::move(m_snapshot);
        m_snapshot = snapshot;
        m_sections = m_snapshot.sectionIdentifiers();
        m_items.clear();
        for (const auto &section : m_sections)
            m_items.append(m_snapshot.itemIdentifiers(section));

        std::vector<int> previousRows;
        previousRows.reserve(m_snapshot.numberOfItems());
        QSet<int> remeasure;
        int row = 0;
        for (const auto &items : m_items) {
            for (const auto &item : items) {
                previousRows.push_back(previous.indexOfItem(item).value_or(-1));
                if (m_snapshot.reloadedItemIdentifiers().contains(item))
                    remeasure.insert(row);
                ++row;
            }
        }
        if (m_tableView)
            m_tableView->reloadData(previousRows, remeasure);
        if (completion)
            completion();
    }

    // A copy of what was applied last.
    SnapshotType snapshot() const { return m_snapshot; }

    std::optional<ItemId> itemIdentifier(const IndexPath &indexPath) const
    {
        if (indexPath.section < 0 || indexPath.section >= m_items.size())
            return std::nullopt;
        const auto &items = m_items[indexPath.section];
        if (indexPath.row < 0 || indexPath.row >= items.size())
            return std::nullopt;
        return items[indexPath.row];
    }

    std::optional<IndexPath> indexPath(const ItemId &item) const
    {
        const auto section = m_snapshot.sectionIdentifier(item);
        if (!section)
            return std::nullopt;
        const int s = *m_snapshot.indexOfSection(*section);
        return IndexPath{s, int(m_items[s].indexOf(item))};
    }

    // TableViewDataSource
    int numberOfSections(TableView &) const override { return int(m_items.size()); }
    int numberOfRows(TableView &, int section) const override
    {
        return section >= 0 && section < m_items.size() ? int(m_items[section].size()) : 0;
    }
    TableViewCell *cellForRow(TableView &tableView, const IndexPath &indexPath) override
    {
        const auto item = itemIdentifier(indexPath);
        return item && m_cellProvider ? m_cellProvider(tableView, indexPath, *item) : nullptr;
    }

private:
    QPointer<TableView> m_tableView;
    CellProvider m_cellProvider;
    SnapshotType m_snapshot;
    QList<SectionId> m_sections;
    QList<QList<ItemId>> m_items;
};
