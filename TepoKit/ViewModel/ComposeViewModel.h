#pragma once

#include "Platform/Core/AnyError.h"
#include "TepoKit/Model/ComposeViewModelImage.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/Client.h"
#include "TepoKit/Network/MicropubRequestController.h"
#include "TepoKit/ViewModel/GalleryDataSource.h"
#include "TepoKit/ViewModel/ImageState.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// The logic of one piece of writing: a new post, a reply, or a shared link or
// text. It gives the compose screen its start text, keeps the images attached
// to the post, uploads picked images to the Micropub media endpoint, and posts
// the text with one Markdown image line per image: replies to the service,
// other posts to a configured WordPress blog over XML-RPC, else to the
// configured Micropub endpoint, else to the service's own.
//
// Main thread only. Create it with std::make_shared: upload callbacks hold it
// weakly and do nothing once it has gone.
class ComposeViewModel : public std::enable_shared_from_this<ComposeViewModel> {
public:
    using Image = ComposeViewModelImage;

    struct ShareURL {
        QUrl url;
        QString title;
    };
    struct ShareImage {
        Image image;
    };
    struct ShareText {
        QString text;
    };
    struct Reply {
        std::shared_ptr<Item> item;
    };
    struct Post {};
    using Mode = std::variant<ShareURL, ShareImage, ShareText, Reply, Post>;

    using PostCompletion = std::function<void(std::optional<AnyError> error)>;

    // The callers pass UserSettings::shared() and URLSessionClient::shared().
    ComposeViewModel(Mode mode, std::shared_ptr<UserSettings> userSettings, std::shared_ptr<Client> client);

    // Announced synchronously by the operation that changed it.
    std::function<void(ImageState)> didChangeImageState;
    std::function<void()> didUpdateImages;
    // An upload that ended with an error, after the state went back to
    // `idle`; a cancelled upload reports nothing.
    std::function<void(const AnyError &)> didFailImageUpload;

    ImageState imageState() const { return m_imageState; }

    // The text the screen starts with. In share-image mode the first reading
    // attaches the shared image (without announcing it).
    QString startText();
    // "[title](url)", with "[", "]" and "\" of the title escaped by a
    // backslash and "(", ")" and blanks of the address percent-encoded, so
    // the link survives whatever the title and the address hold.
    QString linkText(const QUrl &url, const QString &title) const;
    // Whether the mode offers the image button.
    bool canUploadImage() const;
    // Images can be uploaded only without a WordPress blog, which takes no
    // uploads to the Micropub media endpoint.
    bool imageUploadEnabled() const;
    std::shared_ptr<Item> replyItem() const;
    // Nobody is signed in and the post would go to the service, which
    // would refuse it: a reply, or a post without a blog or an endpoint of
    // the user's own.
    bool needsSignIn() const;

    int numberOfImages() const { return int(m_images.size()); }
    // `index` must be below numberOfImages().
    const Image &image(int index) const { return m_images.at(index); }
    void insertImage(const Image &image);
    // An index outside the list does nothing.
    void removeImage(int index);

    // Uploads to the Micropub media endpoint, reporting `uploading` with each
    // fraction and `idle` at the end; an uploaded image is attached. A failed
    // upload returns to `idle` and reports its error through
    // `didFailImageUpload`, so the screen can tell the user. Only the latest
    // upload changes the state: one cancelled or started over leaves it alone.
    void upload(const QImage &image);
    void cancelImageUpload();

    // The attached images as a gallery opening at `index`; its removal
    // callback does nothing until the caller sets it.
    std::shared_ptr<GalleryDataSource> galleryDataSource(int index) const;

    // Posts the text followed by the image lines. The completion runs exactly
    // once on the main thread: before this returns when a blog or Micropub
    // address is unusable, otherwise later; with an error the screen keeps
    // the text.
    void post(const QString &string, const PostCompletion &completion);
    // The reply of `item` with `string` unchanged.
    void reply(const std::shared_ptr<Item> &item, const QString &string, const PostCompletion &completion);
    // A Micropub post of `string` to the user's own site with the service
    // token; the completion runs when the request has ended, whatever its
    // outcome.
    void postHostedBlog(const QString &string, const std::function<void()> &completion);

private:
    QString textWithImages(const QString &string) const;
    void postWordPressBlog(const QString &string, const PostCompletion &completion);
    void setImageState(ImageState state);

    Mode m_mode;
    QList<Image> m_images;
    std::shared_ptr<MicropubRequestController> m_imageUploadService;
    std::shared_ptr<UserSettings> m_userSettings;
    std::shared_ptr<Client> m_client;
    ImageState m_imageState = ImageState::idle();
    // Counts upload() and cancelImageUpload() calls; an upload's callbacks
    // change the state only while it is still the latest.
    quint64 m_latestUpload = 0;
    bool m_sharedImageAttached = false;
};
