#pragma once

#include "External/MediaGallery/GalleryItem.h"

// Where the gallery learns its items. The gallery holds it (shared); the
// pages and the thumbnails grid hold it weakly.
class GalleryItemsDataSource {
public:
    virtual ~GalleryItemsDataSource() = default;
    virtual int itemCount() const = 0;
    // `index` lies in 0 to itemCount() - 1.
    virtual GalleryItem provideGalleryItem(int index) const = 0;
};
