/*
 * Builds the three kinds of item through named factories over a private constructor; each kind
 * keeps its fetch block in the same field, and only video and custom fill a second one.
 */
#include "External/MediaGallery/GalleryItem.h"

GalleryItem GalleryItem::image(FetchImageBlock fetchImageBlock)
{
    return GalleryItem(Kind::image, std::move(fetchImageBlock));
}

GalleryItem GalleryItem::video(FetchImageBlock fetchPreviewImageBlock, QUrl videoURL)
{
    GalleryItem item(Kind::video, std::move(fetchPreviewImageBlock));
    item.m_videoURL = std::move(videoURL);
    return item;
}

GalleryItem GalleryItem::custom(FetchImageBlock fetchImageBlock, ItemViewControllerBlock itemViewControllerBlock)
{
    GalleryItem item(Kind::custom, std::move(fetchImageBlock));
    item.m_makePage = std::move(itemViewControllerBlock);
    return item;
}
