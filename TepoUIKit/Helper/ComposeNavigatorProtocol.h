#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ComposeViewModelImage;
class GalleryDataSource;
class QImage;
class QWidget;

// What the compose screen asks of its host. Called on the main thread; the
// callbacks handed over are to be called on the main thread too, and do
// nothing once the compose screen has gone.
class ComposeNavigatorProtocol {
public:
    using LinkCompletion = std::function<void(const std::optional<QString> &title, const std::optional<QUrl> &url)>;
    using ImageInsertion = std::function<void(const ComposeViewModelImage &image)>;
    using ImageUpload = std::function<void(const QImage &image)>;

    virtual ~ComposeNavigatorProtocol();

    // Asks for a titled link; `completion` is called at most once, and
    // inserts the link only when both title and URL are there.
    virtual void openLinkInsertion(LinkCompletion completion) = 0;
    // Asks for an image: one already on the web goes to `imageInsertion`, a
    // picked one to `imageUpload`; either any number of times. `sourceView`
    // (the image button) anchors a menu or sheet.
    virtual void openImageInsertion(QWidget *sourceView, ImageInsertion imageInsertion, ImageUpload imageUpload) = 0;
    // Shows the attached images; the data source's removeAtIndex removes
    // one from the post.
    virtual void openGallery(const std::shared_ptr<GalleryDataSource> &dataSource) = 0;
};
