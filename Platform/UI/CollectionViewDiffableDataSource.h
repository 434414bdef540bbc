/*
 * Applying a snapshot replaces the stored items and then makes the view ask again, so the counts
 * and cells it reads back through the overrides already describe the new snapshot. The overrides
 * keep no state of their own; they answer from the items the base class holds per section.
 */
#pragma once

#include "Platform/UI/CollectionView.h"
#include "Platform/UI/DiffableDataSourceBase.h"

#include <functional>

// Feeds a CollectionView from a Snapshot, as DiffableDataSource does for
// table views. Items have no measured sizes to keep, so applying reloads.
template <typename SectionId, typename ItemId>
class CollectionViewDiffableDataSource
    : public DiffableDataSourceBase<CollectionView, CollectionViewDataSource, CollectionViewCell, SectionId, ItemId> {
    using Base =
        DiffableDataSourceBase<CollectionView, CollectionViewDataSource, CollectionViewCell, SectionId, ItemId>;

public:
    using typename Base::CellProvider;
    using typename Base::SnapshotType;

    CollectionViewDiffableDataSource(CollectionView *collectionView, CellProvider cellProvider)
        : Base(collectionView, std::move(cellProvider))
    {
        this->attach();
    }

    void apply(const SnapshotType &snapshot, bool animatingDifferences = false,
               const std::function<void()> &completion = {})
    {
        Q_UNUSED(animatingDifferences);
        // Must come before the reload, which reads the new items. The replaced snapshot that
        // store() returns is dropped, as no old rows are matched here.
        this->store(snapshot);
        // Null once the view is destroyed; the snapshot is kept and the completion runs all the
        // same.
        if (CollectionView *collectionView = this->view())
            collectionView->reloadData();
        if (completion)
            completion();
    }

    int numberOfSections(CollectionView &) const override { return this->sectionCount(); }
    int numberOfItems(CollectionView &, int section) const override { return this->itemCount(section); }
    CollectionViewCell *cellForItem(CollectionView &collectionView, const IndexPath &indexPath) override
    {
        return this->cell(collectionView, indexPath);
    }
};
