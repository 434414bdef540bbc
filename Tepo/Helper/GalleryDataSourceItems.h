#pragma once

#include "External/MediaGallery/GalleryItemsDataSource.h"
#include "External/MediaGallery/GalleryItemsDelegate.h"

#include "TepoKit/ViewModel/GalleryDataSource.h"

#include <memory>

class URLSession;

// A post's media (or a draft's attached images) as the gallery's items: an
// image item downloads its picture, a video item gives no picture at once
// and then the video's still from the image cache. Deleting an item tells
// the data source's removeAtIndex and drops the entry, so the count follows.
//
// One object serves as both the items data source and the items delegate:
// make it with make() and hand the same pointer in both roles.
class GalleryDataSourceItems : public GalleryItemsDataSource, public GalleryItemsDelegate {
public:
    explicit GalleryDataSourceItems(std::shared_ptr<GalleryDataSource> dataSource, URLSession *session = nullptr);
    static std::shared_ptr<GalleryDataSourceItems> make(std::shared_ptr<GalleryDataSource> dataSource);

    const std::shared_ptr<GalleryDataSource> &dataSource() const { return m_dataSource; }

    int itemCount() const override;
    GalleryItem provideGalleryItem(int index) const override;
    void removeGalleryItem(int index) override;

    // Pictures above this many pixels are decoded scaled down to it: a photo
    // of 80 megapixels shows as well at 40 and costs half the memory.
    static constexpr qint64 largestDecodedPixels = 40'000'000;
    // Decodes `data` as the gallery shows it: upright, at most
    // largestDecodedPixels, within QImageReader's allocation limit (so a
    // picture that would need more is refused, not decoded). Any thread.
    static QImage decodeGalleryImage(const QByteArray &data);

private:
    std::shared_ptr<GalleryDataSource> m_dataSource;
    URLSession *m_session;
};
