#pragma once

#include "External/MediaGallery/GalleryConfigurationItem.h"

#include <QImage>
#include <QUrl>

#include <functional>
#include <optional>

class ViewController;

// How to obtain one page's content. A fetch block takes a completion and may
// call it later, on any thread, with an image or none.
class GalleryItem {
public:
    using FetchImageCompletion = std::function<void(std::optional<QImage>)>;
    using FetchImageBlock = std::function<void(FetchImageCompletion)>;
    // Makes a page of the presenter's own: (index, item count, fetch block,
    // configuration, is initial). The gallery takes the screen.
    using ItemViewControllerBlock =
        std::function<ViewController *(int, int, FetchImageBlock, GalleryConfiguration, bool)>;

    enum class Kind { image, video, custom };

    static GalleryItem image(FetchImageBlock fetchImageBlock);
    static GalleryItem video(FetchImageBlock fetchPreviewImageBlock, QUrl videoURL);
    static GalleryItem custom(FetchImageBlock fetchImageBlock, ItemViewControllerBlock itemViewControllerBlock);

    Kind kind() const { return m_kind; }
    // The image's or custom item's block, or the video's preview block.
    const FetchImageBlock &fetchImageBlock() const { return m_fetch; }
    const FetchImageBlock &fetchPreviewImageBlock() const { return m_fetch; }
    const QUrl &videoURL() const { return m_videoURL; }
    const ItemViewControllerBlock &itemViewControllerBlock() const { return m_makePage; }
    // What the picture shows, in words, for a screen reader; empty when the
    // presenter has none.
    const QString &accessibleName() const { return m_accessibleName; }
    void setAccessibleName(QString name) { m_accessibleName = std::move(name); }

private:
    GalleryItem(Kind kind, FetchImageBlock fetch) : m_kind(kind), m_fetch(std::move(fetch)) {}

    Kind m_kind;
    FetchImageBlock m_fetch;
    QUrl m_videoURL;
    ItemViewControllerBlock m_makePage;
    QString m_accessibleName;
};
