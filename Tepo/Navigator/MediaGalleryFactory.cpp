#include "Tepo/Navigator/MediaGalleryFactory.h"

#include "TepoKit/ViewModel/GalleryDataSource.h"

namespace MediaGalleryFactory {

ViewController *makeGalleryViewController(const std::shared_ptr<GalleryDataSource> &dataSource, Deletion deletion)
{
    Q_UNUSED(deletion);
    if (!dataSource || dataSource->media().isEmpty())
        return nullptr;
    // The gallery and its adapter of media items are still to come.
    return nullptr;
}

} // namespace MediaGalleryFactory
