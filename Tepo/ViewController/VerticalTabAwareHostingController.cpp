/*
 * Copies a layout setting from the split view around the screen. The search runs at each
 * appearance, when the chain of parents is in place, and again whenever that split view collapses
 * or expands.
 */
#include "Tepo/ViewController/VerticalTabAwareHostingController.h"

#include "Tepo/ViewController/VerticalTabsSplitViewController.h"

void VerticalTabAwareHostingController::viewWillAppear(bool animated)
{
    HostingController::viewWillAppear(animated);
    updateExtendedLayout();
}

void VerticalTabAwareHostingController::updateExtendedLayout()
{
    for (ViewController *ancestor = parentViewController(); ancestor; ancestor = ancestor->parentViewController()) {
        // The nearest split view decides and ends the search, even if it is of another kind; then,
        // as without one, the setting stays unchanged.
        if (auto *split = qobject_cast<SplitViewController *>(ancestor)) {
            if (auto *vertical = qobject_cast<VerticalTabsSplitViewController *>(split)) {
                // The connection is unique because this method runs many times, and duplicates
                // would multiply the calls.
                setExtendedLayoutIncludesOpaqueBars(vertical->shouldIncludeBarInExtendedLayout());
                // Collapsing and expanding stand for the trait changes.
                connect(vertical, &SplitViewController::collapsedChanged, this,
                        &VerticalTabAwareHostingController::updateExtendedLayout, Qt::UniqueConnection);
            }
            return;
        }
    }
}
