#pragma once

#include <QUrl>

#include <memory>

// Hands links to the desktop, which opens them in the user's browser or
// mail program. Only http and https addresses with a host and mailto
// addresses ever reach it: any other scheme (file:, smb:, javascript:,
// data:, the program's own tepo:) could make the desktop run or reveal
// something, so such a link is refused here, for every caller.
//
// Subclasses override openURL(); tests record what it was handed.
class URLOpener {
public:
    virtual ~URLOpener();

    // The desktop's opener (QDesktopServices::openUrl).
    static std::shared_ptr<URLOpener> shared();

    static bool canOpen(const QUrl &url);

    // True when the link was handed on and the desktop took it; a refused
    // link is false and reaches nobody.
    bool open(const QUrl &url);

protected:
    virtual bool openURL(const QUrl &url) = 0;
};
