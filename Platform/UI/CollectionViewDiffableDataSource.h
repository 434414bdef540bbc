#pragma once

#include "Platform/Core/Snapshot.h"
#include "Platform/UI/CollectionView.h"

#include <QPointer>

#include <functional>
#include <optional>

// Feeds a CollectionView from a Snapshot, as DiffableDataSource does for
// table views. Items have no measured sizes to keep, so applying reloads.
template <typename SectionId, typename ItemId>
class CollectionViewDiffableDataSource : public CollectionViewDataSource {
public:
    using SnapshotType = Snapshot<SectionId, ItemId>;
    using CellProvider = std::function<CollectionViewCell *(CollectionView &, const IndexPath &, const ItemId &)>;

    CollectionViewDiffableDataSource(CollectionView *collectionView, CellProvider cellProvider)
        : m_collectionView(collectionView), m_cellProvider(std::move(cellProvider))
    {
        m_collectionView->setDataSource(this);
    }
    ~CollectionViewDiffableDataSource() override
    {
        if (m_collectionView && m_collectionView->dataSource() == this)
            m_collectionView->setDataSource(nullptr);
    }
    CollectionViewDiffableDataSource(const CollectionViewDiffableDataSource &) = delete;
    CollectionViewDiffableDataSource &operator=(const CollectionViewDiffableDataSource &) = delete;

    void apply(const SnapshotType &snapshot, bool animatingDifferences = false,
               const std::function<void()> &completion = {})
    {
        Q_UNUSED(animatingDifferences);
        m_snapshot = snapshot;
        m_items.clear();
        for (const auto &section : m_snapshot.sectionIdentifiers())
            m_items.append(m_snapshot.itemIdentifiers(section));
        if (m_collectionView)
            m_collectionView->reloadData();
        if (completion)
            completion();
    }

    SnapshotType snapshot() const { return m_snapshot; }

    std::optional<ItemId> itemIdentifier(const IndexPath &indexPath) const
    {
        if (indexPath.section < 0 || indexPath.section >= m_items.size())
            return std::nullopt;
        const auto &items = m_items[indexPath.section];
        if (indexPath.item() < 0 || indexPath.item() >= items.size())
            return std::nullopt;
        return items[indexPath.item()];
    }

    int numberOfSections(CollectionView &) const override { return int(m_items.size()); }
    int numberOfItems(CollectionView &, int section) const override
    {
        return section >= 0 && section < m_items.size() ? int(m_items[section].size()) : 0;
    }
    CollectionViewCell *cellForItem(CollectionView &collectionView, const IndexPath &indexPath) override
    {
        const auto item = itemIdentifier(indexPath);
        return item && m_cellProvider ? m_cellProvider(collectionView, indexPath, *item) : nullptr;
    }

private:
    QPointer<CollectionView> m_collectionView;
    CellProvider m_cellProvider;
    SnapshotType m_snapshot;
    QList<QList<ItemId>> m_items;
};
