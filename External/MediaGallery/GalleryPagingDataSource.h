#pragma once

#include "External/MediaGallery/GalleryConfigurationItem.h"

#include "Platform/UI/PageViewController.h"

#include <QPointer>

#include <memory>

class GalleryDisplacedViewsDataSource;
class GalleryItemsDataSource;
class ItemControllerDelegate;
class VideoScrubber;

// The gallery's pages: which comes before and after the one on screen
// (standard paging stops at the ends, carousel paging wraps), and the
// factory that turns an item into its page. Every call makes a new page,
// with its view loaded and its fetch started.
class GalleryPagingDataSource : public PageViewControllerDataSource {
public:
    GalleryPagingDataSource(std::weak_ptr<GalleryItemsDataSource> itemsDataSource,
                            GalleryDisplacedViewsDataSource *displacedViewsDataSource, VideoScrubber *scrubber,
                            GalleryConfiguration configuration);

    ItemControllerDelegate *itemControllerDelegate = nullptr;
    GalleryPagingMode pagingMode = GalleryPagingMode::standard;
    const GalleryConfiguration &configuration() const { return m_configuration; }

    ViewController *createItemController(int index, bool isInitial);

    ViewController *viewControllerBefore(PageViewController *pageViewController, ViewController *page) override;
    ViewController *viewControllerAfter(PageViewController *pageViewController, ViewController *page) override;

private:
    int itemCount() const;

    std::weak_ptr<GalleryItemsDataSource> m_itemsDataSource;
    GalleryDisplacedViewsDataSource *m_displacedViewsDataSource;
    VideoScrubber *m_scrubber; // the gallery's, which outlives its pages
    GalleryConfiguration m_configuration;
};
