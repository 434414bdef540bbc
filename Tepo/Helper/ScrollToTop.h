#pragma once

// What a tab's root screen offers so that choosing its tab again brings it
// back to its first row.
class ScrollToTop {
public:
    virtual ~ScrollToTop();
    virtual void scrollToTop() = 0;
};
