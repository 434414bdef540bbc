#pragma once

#include <memory>

class GalleryDataSource;
class ViewController;

// The full-screen media gallery over a data source, for the navigators to
// present. A post's media cannot be deleted; the compose screen's attached
// images can, and a deleted page calls the data source's removeAtIndex.
namespace MediaGalleryFactory {

enum class Deletion { none, allowed };

// Null when there is nothing to show (no media).
ViewController *makeGalleryViewController(const std::shared_ptr<GalleryDataSource> &dataSource, Deletion deletion);

} // namespace MediaGalleryFactory
