/*
 * Builds the gallery's pages on demand and decides which page lies before or after a given one.
 * Both neighbour lookups read the index off the current page, work out the next one under the
 * paging mode, and go through createItemController, which asks the items source afresh on each
 * call. No page is cached here, so every request yields a new object. The items source is held
 * weakly, and once it is gone the count reads as zero.
 */
#include "External/MediaGallery/GalleryPagingDataSource.h"

#include "External/MediaGallery/GalleryItemsDataSource.h"
#include "External/MediaGallery/ImageViewController.h"
#include "External/MediaGallery/ItemController.h"
#include "External/MediaGallery/VideoViewController.h"

GalleryPagingDataSource::GalleryPagingDataSource(std::weak_ptr<GalleryItemsDataSource> itemsDataSource,
                                                 GalleryDisplacedViewsDataSource *displacedViewsDataSource,
                                                 VideoScrubber *scrubber, GalleryConfiguration configuration)
    : m_itemsDataSource(std::move(itemsDataSource)), m_displacedViewsDataSource(displacedViewsDataSource),
      m_scrubber(scrubber), m_configuration(std::move(configuration))
{
    // Wrapping needs something to wrap to.
    if (!m_configuration.isEmpty() && itemCount() >= 2) {
        // The loop runs to the end without a break, so the last pagingMode item in the list wins.
        // The count is checked only here, so later deletions leave the mode as it is.
        for (const GalleryConfigurationItem &item : m_configuration) {
            if (item.itemCase() == GalleryConfigurationItem::Case::pagingMode)
                pagingMode = item.value<GalleryPagingMode>();
        }
    }
}

int GalleryPagingDataSource::itemCount() const
{
    const auto source = m_itemsDataSource.lock();
    return source ? source->itemCount() : 0;
}

ViewController *GalleryPagingDataSource::createItemController(int index, bool isInitial)
{
    // The locked pointer keeps the source alive until the page is built.
    const auto source = m_itemsDataSource.lock();
    if (!source)
        return new ViewController;
    const int count = source->itemCount();
    // Out of range there is no item to ask for: an empty page stands in.
    if (index < 0 || index >= count)
        return new ViewController;
    const GalleryItem item = source->provideGalleryItem(index);
    ItemBaseController *page = nullptr;
    switch (item.kind()) {
    case GalleryItem::Kind::image:
        page = new ImageViewController(index, count, item.fetchImageBlock(), m_configuration, isInitial);
        break;
    case GalleryItem::Kind::video:
        page = new VideoViewController(index, count, item.fetchPreviewImageBlock(), item.videoURL(), m_scrubber,
                                       m_configuration, isInitial);
        break;
    case GalleryItem::Kind::custom: {
        ViewController *made =
            item.itemViewControllerBlock()
                ? item.itemViewControllerBlock()(index, count, item.fetchImageBlock(), m_configuration, isInitial)
                : nullptr;
        // An empty block, a null result and a page that is no ItemController all end up here as
        // null; deleting null is harmless.
        auto *controller = dynamic_cast<ItemController *>(made);
        if (!controller) {
            delete made;
            return new ViewController;
        }
        // Delegate and displaced views are set before the view loads, so they are already in place
        // while it does.
        controller->setDelegate(itemControllerDelegate);
        controller->setDisplacedViewsDataSource(m_displacedViewsDataSource);
        made->loadViewIfNeeded();
        return made;
    }
    }
    page->setItemAccessibleName(item.accessibleName());
    page->setDelegate(itemControllerDelegate);
    page->setDisplacedViewsDataSource(m_displacedViewsDataSource);
    page->loadViewIfNeeded();
    return page;
}

ViewController *GalleryPagingDataSource::viewControllerBefore(PageViewController *, ViewController *page)
{
    auto *controller = dynamic_cast<ItemController *>(page);
    if (!controller)
        return nullptr;
    const int i = controller->index();
    // With three items, page 0 gives 2 when wrapping; standard paging discards that result below.
    const int previous = i == 0 ? itemCount() - 1 : i - 1;
    if (pagingMode == GalleryPagingMode::standard && i < 1)
        return nullptr;
    return createItemController(previous, false);
}

ViewController *GalleryPagingDataSource::viewControllerAfter(PageViewController *, ViewController *page)
{
    auto *controller = dynamic_cast<ItemController *>(page);
    if (!controller)
        return nullptr;
    const int i = controller->index();
    const int last = itemCount() - 1;
    const int next = i == last ? 0 : i + 1;
    // Using >= also ends paging for a page whose index lies past the end after deletions.
    if (pagingMode == GalleryPagingMode::standard && i >= last)
        return nullptr;
    return createItemController(next, false);
}
