#pragma once

#include "External/MediaGallery/GalleryConfigurationItem.h"

#include <QImage>
#include <QSize>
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
    // The item's picture for a thumbnail, fitted inside `pixels` device
    // pixels: for a presenter that can decode straight at that size, so the
    // grid never holds a page-sized picture per tile. Same completion rules
    // as a fetch block.
    using FetchThumbnailBlock = std::function<void(QSize pixels, FetchImageCompletion)>;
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
    // Empty unless the presenter gave one; the grid then scales the page's
    // picture down itself.
    const FetchThumbnailBlock &fetchThumbnailBlock() const { return m_fetchThumbnail; }
    void setFetchThumbnailBlock(FetchThumbnailBlock block) { m_fetchThumbnail = std::move(block); }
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
    FetchThumbnailBlock m_fetchThumbnail;
    QString m_accessibleName;
};
