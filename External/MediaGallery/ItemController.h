#pragma once

#include <functional>

class GalleryDisplacedViewsDataSource;
class ItemControllerDelegate;

// One page as the gallery sees it.
class ItemController {
public:
    virtual ~ItemController() = default;

    virtual int index() const = 0;
    virtual bool isInitialController() const = 0;
    virtual void setInitialController(bool initial) = 0;
    // Held weakly: the gallery outlives its pages.
    virtual ItemControllerDelegate *delegate() const = 0;
    virtual void setDelegate(ItemControllerDelegate *delegate) = 0;
    virtual GalleryDisplacedViewsDataSource *displacedViewsDataSource() const = 0;
    virtual void setDisplacedViewsDataSource(GalleryDisplacedViewsDataSource *source) = 0;

    // Loads the page's picture (again).
    virtual void fetchImage() = 0;
    // The entry and exit animations: `alongsideAnimation` runs at once, the
    // completion when the animation has ended. A call while one runs does
    // nothing, and its completion never comes.
    virtual void presentItem(const std::function<void()> &alongsideAnimation, std::function<void()> completion) = 0;
    virtual void dismissItem(const std::function<void()> &alongsideAnimation, std::function<void()> completion) = 0;
    // Hides the page's own controls over `duration` seconds as the gallery closes.
    virtual void closeDecorationViews(double duration) = 0;
};
