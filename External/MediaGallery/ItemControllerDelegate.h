#pragma once

class ItemController;
class ItemView;

// What a page reports to the gallery.
class ItemControllerDelegate {
public:
    virtual ~ItemControllerDelegate() = default;
    // How far a swipe has carried the item: 0 at rest, 1 where it leaves.
    virtual void itemControllerDidSwipeToDismiss(ItemController *controller, double distanceToEdge) = 0;
    virtual void itemControllerDidFinishSwipeToDismissSuccessfully() = 0;
    virtual void itemControllerDidSingleTap(ItemController *controller) = 0;
    virtual void itemControllerDidLongPress(ItemController *controller, ItemView *itemView) = 0;
    virtual void itemControllerWillAppear(ItemController *controller) = 0;
    virtual void itemControllerWillDisappear(ItemController *controller) = 0;
    virtual void itemControllerDidAppear(ItemController *controller) = 0;
};
