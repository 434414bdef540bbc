#pragma once

// A tab's root screen that can be scrolled to its first row when its tab is
// chosen again.
class ScrollToTop {
public:
    virtual ~ScrollToTop();
    virtual void scrollToTop() = 0;
};
