/*
 * Turns a media data source into a full-screen gallery and puts it over a given screen. Presenting
 * builds the gallery first, so a null source or one without media ends the call before the
 * presenter is touched. Failure is told by the result alone: a null pointer or false.
 */
#include "Tepo/Navigator/MediaGalleryFactory.h"

#include "External/MediaGallery/GalleryConfigurationItem.h"
#include "External/MediaGallery/GalleryViewController.h"
#include "Tepo/Helper/GalleryDataSourceItems.h"
#include "TepoKit/ViewModel/GalleryDataSource.h"

namespace MediaGalleryFactory {

GalleryViewController *makeGalleryViewController(const std::shared_ptr<GalleryDataSource> &dataSource,
                                                 Deletion deletion)
{
    // The null test comes first because the second test dereferences the source.
    if (!dataSource || dataSource->media().isEmpty())
        return nullptr;
    const std::shared_ptr<GalleryDataSourceItems> items = GalleryDataSourceItems::make(dataSource);
    // For a post the delegate argument stays empty, besides the button being switched off.
    if (deletion == Deletion::none) {
        return new GalleryViewController(dataSource->index(), items, {}, nullptr,
                                         {GalleryConfigurationItem::deleteButtonMode(ButtonMode::none())});
    }
    // The defaults: the delete button is there, and a deleted page reaches
    // the data source through the items' delegate.
    return new GalleryViewController(dataSource->index(), items, items, nullptr, {});
}

bool presentGallery(ViewController *presenter, const std::shared_ptr<GalleryDataSource> &dataSource, Deletion deletion)
{
    if (!presenter)
        return false;
    GalleryViewController *gallery = makeGalleryViewController(dataSource, deletion);
    if (!gallery)
        return false;
    presentImageGallery(presenter, gallery, [] {});
    // The presenter is asked what it shows now: true means exactly this gallery, not merely some
    // presented screen.
    return presenter->presentedViewController() == gallery;
}

} // namespace MediaGalleryFactory
