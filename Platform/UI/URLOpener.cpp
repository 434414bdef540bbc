/*
 * Puts one check in front of the desktop's URL handler: open() reaches the virtual openURL() only
 * when canOpen() accepts the link.
 */
#include "Platform/UI/URLOpener.h"

#include <QDesktopServices>

namespace {

class DesktopURLOpener final : public URLOpener {
protected:
    bool openURL(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

URLOpener::~URLOpener() = default;

std::shared_ptr<URLOpener> URLOpener::shared()
{
    static const std::shared_ptr<URLOpener> opener = std::make_shared<DesktopURLOpener>();
    return opener;
}

bool URLOpener::canOpen(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto");
}

bool URLOpener::open(const QUrl &url)
{
    return canOpen(url) && openURL(url);
}
