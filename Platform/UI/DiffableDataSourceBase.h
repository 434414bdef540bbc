#pragma once

#include "Platform/Core/Snapshot.h"
#include "Platform/UI/IndexPath.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

// What a table's and a collection's diffable data sources have in common:
// it takes the data source role of `View` once constructed and gives it back
// on destruction (it must outlive that role or be replaced first; it does
// not own the view), keeps the snapshot applied last with its items per
// section, and answers the counts, identifiers and cells from them. `Role` is
// the view's data source interface; the subclass implements its overrides
// with the protected helpers and decides in apply() how the view reloads.
template <typename View, typename Role, typename Cell, typename SectionId, typename ItemId>
class DiffableDataSourceBase : public Role {
public:
    using SnapshotType = Snapshot<SectionId, ItemId>;
    using CellProvider = std::function<Cell *(View &, const IndexPath &, const ItemId &)>;

    DiffableDataSourceBase(const DiffableDataSourceBase &) = delete;
    DiffableDataSourceBase &operator=(const DiffableDataSourceBase &) = delete;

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

protected:
    DiffableDataSourceBase(View *view, CellProvider cellProvider)
        : m_view(view), m_cellProvider(std::move(cellProvider))
    {}
    // Takes the data source role; called by the subclass's constructor, as the
    // view asks for the counts at once and those are the subclass's overrides.
    void attach() { m_view->setDataSource(this); }
    ~DiffableDataSourceBase() override
    {
        if (m_view && m_view->dataSource() == this)
            m_view->setDataSource(nullptr);
    }

    // Takes `snapshot` as the current one and gives back the one it replaces.
    SnapshotType store(const SnapshotType &snapshot)
    {
        SnapshotType previous = std::move(m_snapshot);
        m_snapshot = snapshot;
        m_items.clear();
        for (const auto &section : m_snapshot.sectionIdentifiers())
            m_items.append(m_snapshot.itemIdentifiers(section));
        return previous;
    }

    // The current snapshot, without a copy.
    const SnapshotType &current() const { return m_snapshot; }
    // The items per section, in the order of the current snapshot.
    const QList<QList<ItemId>> &items() const { return m_items; }
    // The view, or null once it is gone.
    View *view() const { return m_view; }

    int sectionCount() const { return int(m_items.size()); }
    int itemCount(int section) const
    {
        return section >= 0 && section < m_items.size() ? int(m_items[section].size()) : 0;
    }
    Cell *cell(View &view, const IndexPath &indexPath) const
    {
        const auto item = itemIdentifier(indexPath);
        return item && m_cellProvider ? m_cellProvider(view, indexPath, *item) : nullptr;
    }

private:
    QPointer<View> m_view;
    CellProvider m_cellProvider;
    SnapshotType m_snapshot;
    QList<QList<ItemId>> m_items;
};
