#pragma once

// Told of deletions: the item at `index` is to go, and the items data source
// reports one item less afterwards.
class GalleryItemsDelegate {
public:
    virtual ~GalleryItemsDelegate() = default;
    virtual void removeGalleryItem(int index) = 0;
};
