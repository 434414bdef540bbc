#pragma once

class DisplaceableView;

// The views on the presenter's screen that show the items, by index, for the
// pages to fly from and back to; none where there is no such view.
class GalleryDisplacedViewsDataSource {
public:
    virtual ~GalleryDisplacedViewsDataSource() = default;
    virtual DisplaceableView *provideDisplacedView(int index) = 0;
};
