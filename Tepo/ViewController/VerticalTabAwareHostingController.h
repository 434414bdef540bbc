#pragma once

#include "Platform/UI/HostingController.h"

// A hosted widget screen pushed inside a tab: while the main window's split
// view shows both columns it extends under the hidden tab bar.
class VerticalTabAwareHostingController : public HostingController {
    Q_OBJECT
public:
    using HostingController::HostingController;

    // Takes the split view's setting; called when about to appear and when
    // the split view collapses or expands.
    void updateExtendedLayout();

protected:
    void viewWillAppear(bool animated) override;
};
