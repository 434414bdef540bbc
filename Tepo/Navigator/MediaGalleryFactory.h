#pragma once

#include <memory>

class GalleryDataSource;
class GalleryViewController;
class ViewController;

// The full-screen media gallery over a data source, for the navigators. A
// post's media cannot be deleted; the compose screen's attached images can,
// and a deleted page calls the data source's removeAtIndex.
namespace MediaGalleryFactory {

enum class Deletion { none, allowed };

// Null when there is nothing to show (no media).
GalleryViewController *makeGalleryViewController(const std::shared_ptr<GalleryDataSource> &dataSource,
                                                 Deletion deletion);

// Makes the gallery and presents it over `presenter` without the platform's
// animation (the gallery animates itself); false when nothing was shown.
bool presentGallery(ViewController *presenter, const std::shared_ptr<GalleryDataSource> &dataSource, Deletion deletion);

} // namespace MediaGalleryFactory
