/*
 * Drives one piece of writing from start text to delivery. The mode given at construction decides
 * the opening text and whether the post is a reply; the stored settings are read again at each
 * call to choose among the other destinations. Attached images live in one list, filled by
 * sharing, uploads and insertImage, and become text only when post() runs. Uploads are numbered so
 * that callbacks arriving late can be told from those of the current one.
 */
#include "TepoKit/ViewModel/ComposeViewModel.h"

#include "Platform/Core/DispatchQueue.h"
#include "TepoKit/Network/ItemEndpoints.h"
#include "TepoKit/Network/MicropubEndpoint.h"
#include "TepoKit/Network/NetworkingError.h"
#include "TepoKit/Network/PostingFailure.h"
#include "TepoKit/Network/XMLRPC.h"

namespace {

QString addressText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

// A link's text keeps its brackets and backslashes as characters, so the
// whole title stays the link's text.
QString escapedLinkTitle(const QString &title)
{
    QString escaped;
    escaped.reserve(title.size());
    for (const QChar character : title) {
        // "a[1]" becomes "a\[1\]". The backslash is escaped too, or a title ending in one would
        // escape the bracket that closes the link text.
        if (character == u'\\' || character == u'[' || character == u']')
            escaped.append(u'\\');
        escaped.append(character);
    }
    return escaped;
}

// A link's address holds no parenthesis or blank that would end it early.
QString linkAddress(const QUrl &url)
{
    QString address = addressText(url);
    // QUrl leaves parentheses as they are even when fully encoded, so "/A_(b)" has to be turned
    // into "/A_%28b%29" here.
    address.replace(u'(', QLatin1String("%28"));
    address.replace(u')', QLatin1String("%29"));
    address.replace(u' ', QLatin1String("%20"));
    return address;
}

QString imageLine(const ComposeViewModel::Image &image)
{
    return QStringLiteral("![") + image.title() + QStringLiteral("](") + addressText(image.link()) +
           QStringLiteral(")");
}

// The blog's XML-RPC address: "xmlrpc.php" appended to its path. None unless
// the address is an http or https URL with a host, so the password goes
// nowhere else.
std::optional<QUrl> xmlrpcURL(const QString &urlString)
{
    std::optional<QUrl> url = MicropubEndpoint::credentialURL(urlString);
    if (!url)
        return std::nullopt;
    QString path = url->path();
    // "/blog" and "/blog/" both give "/blog/xmlrpc.php", and an empty path gives "/xmlrpc.php".
    if (!path.endsWith(u'/'))
        path += u'/';
    url->setPath(path + QStringLiteral("xmlrpc.php"));
    return url;
}

} // namespace

ComposeViewModel::ComposeViewModel(Mode mode, std::shared_ptr<UserSettings> userSettings,
                                   std::shared_ptr<Client> client)
    : m_mode(std::move(mode)), m_imageUploadService(std::make_shared<MicropubRequestController>()),
      m_userSettings(std::move(userSettings)), m_client(std::move(client))
{}

QString ComposeViewModel::startText()
{
    if (const auto *share = std::get_if<ShareURL>(&m_mode))
        return linkText(share->url, share->title);
    if (const auto *share = std::get_if<ShareImage>(&m_mode)) {
        // The flag, not the list, remembers the attachment: reading the start text again neither
        // adds the image twice nor brings it back after the user removed it.
        if (!m_sharedImageAttached) {
            m_sharedImageAttached = true;
            m_images.append(share->image);
        }
        return QString();
    }
    if (const auto *share = std::get_if<ShareText>(&m_mode))
        return share->text;
    if (const auto *reply = std::get_if<Reply>(&m_mode)) {
        const QString username = reply->item ? reply->item->author().username.value_or(QString()) : QString();
        return QStringLiteral("@") + username + QStringLiteral(" ");
    }
    return QString();
}

QString ComposeViewModel::linkText(const QUrl &url, const QString &title) const
{
    return QStringLiteral("[") + escapedLinkTitle(title) + QStringLiteral("](") + linkAddress(url) +
           QStringLiteral(")");
}

// Depends on the mode alone; whether the settings permit an upload is answered separately by
// imageUploadEnabled().
bool ComposeViewModel::canUploadImage() const
{
    return std::holds_alternative<ShareImage>(m_mode) || std::holds_alternative<Reply>(m_mode) ||
           std::holds_alternative<Post>(m_mode);
}

bool ComposeViewModel::imageUploadEnabled() const
{
    return !m_userSettings->wordpressInfo().has_value();
}

bool ComposeViewModel::needsSignIn() const
{
    if (m_userSettings->loggedIn())
        return false;
    // A blog or an endpoint of the user's own takes posts without the
    // service's sign-in; replies always go to the service.
    if (std::holds_alternative<Reply>(m_mode))
        return true;
    return !m_userSettings->wordpressInfo() && !m_userSettings->micropubInfo();
}

std::shared_ptr<Item> ComposeViewModel::replyItem() const
{
    if (const auto *reply = std::get_if<Reply>(&m_mode))
        return reply->item;
    return nullptr;
}

void ComposeViewModel::insertImage(const Image &image)
{
    m_images.append(image);
    if (didUpdateImages)
        didUpdateImages();
}

void ComposeViewModel::removeImage(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images.removeAt(index);
    if (didUpdateImages)
        didUpdateImages();
}

void ComposeViewModel::setImageState(ImageState state)
{
    // Stored before the announcement, so a handler that reads imageState() sees the new state.
    m_imageState = state;
    if (didChangeImageState)
        didChangeImageState(state);
}

void ComposeViewModel::upload(const QImage &image)
{
    // Only the latest upload drives the state: a cancelled or superseded
    // upload's late progress or completion must not mark a newer one idle.
    const quint64 upload = ++m_latestUpload;
    setImageState(ImageState::uploading(0.0f));
    // The callbacks hold the view model weakly, so a running upload does not keep it alive after
    // the screen has gone.
    const std::weak_ptr<ComposeViewModel> weakSelf = weak_from_this();
    m_imageUploadService->upload(
        image, MicropubEndpoint::from(*m_userSettings),
        [weakSelf, upload](float fraction) {
            const auto self = weakSelf.lock();
            if (self && self->m_latestUpload == upload)
                self->setImageState(ImageState::uploading(fraction));
        },
        [weakSelf, upload](std::optional<Image> uploaded, std::optional<AnyError> error) {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            // If upload 1 ends while upload 2 is the latest, the state stays with upload 2. The
            // branches below do not check the number, so an image that did arrive is still
            // attached. The state changes first, so handlers of the image list or the error
            // already see `idle`.
            if (self->m_latestUpload == upload)
                self->setImageState(ImageState::idle());
            if (uploaded)
                self->insertImage(*uploaded);
            else if (error && self->didFailImageUpload)
                self->didFailImageUpload(*error);
        });
}

void ComposeViewModel::cancelImageUpload()
{
    ++m_latestUpload; // the cancelled upload no longer drives the state
    setImageState(ImageState::idle());
    // The task is cancelled last: callbacks set off by the cancelling then find the number already
    // advanced and cannot change the state.
    if (const auto &task = m_imageUploadService->currentlyRunningTask())
        task->cancel();
}

std::shared_ptr<GalleryDataSource> ComposeViewModel::galleryDataSource(int index) const
{
    QList<Media> media;
    media.reserve(m_images.size());
    // Keeps the order of the attached images, so `index` means the same image in both. The gallery
    // gets its own list, which later insertions or removals here do not touch.
    for (const Image &image : m_images)
        media.append(Media{image.link(), false});
    return std::make_shared<GalleryDataSource>(index, std::move(media));
}

// With two images "Hi" becomes "Hi", a line break, the first image's line, a line break and the
// second's. Without images the text is returned unchanged, with no trailing line break.
QString ComposeViewModel::textWithImages(const QString &string) const
{
    if (m_images.isEmpty())
        return string;
    QStringList lines;
    for (const Image &image : m_images)
        lines.append(imageLine(image));
    return string + QStringLiteral("\n") + lines.join(u'\n');
}

void ComposeViewModel::post(const QString &string, const PostCompletion &completion)
{
    const QString text = textWithImages(string);
    // Checked before the blog settings, because a reply belongs to the service even when a
    // WordPress blog is configured.
    if (const auto *reply = std::get_if<Reply>(&m_mode)) {
        this->reply(reply->item, text, completion);
        return;
    }
    if (m_userSettings->wordpressInfo()) {
        postWordPressBlog(text, completion);
        return;
    }
    // A controller of its own keeps the post apart from m_imageUploadService, whose running task
    // cancelImageUpload() cancels.
    auto controller = std::make_shared<MicropubRequestController>();
    controller->post(text, MicropubEndpoint::from(*m_userSettings), completion);
}

void ComposeViewModel::reply(const std::shared_ptr<Item> &item, const QString &string, const PostCompletion &completion)
{
    if (!item) {
        completion(AnyError(NetworkingError::invalidInput()));
        return;
    }
    // The callback captures only the completion, not this object, so the outcome is reported even
    // if the view model has gone by then.
    m_client->load(ItemEndpoints::reply(*item, string), [completion](Result<Empty> result) {
        if (result.has_value())
            completion(std::nullopt);
        else
            completion(PostingFailure::fromLoadError(PostingFailure::Server::service, result.error()));
    });
}

// The result is dropped, so a caller cannot tell a refused post from an accepted one.
void ComposeViewModel::postHostedBlog(const QString &string, const std::function<void()> &completion)
{
    m_client->load(ItemEndpoints::post(string), [completion](Result<Empty>) { completion(); });
}

void ComposeViewModel::postWordPressBlog(const QString &string, const PostCompletion &completion)
{
    const std::optional<UserSettings::WordpressInfo> info = m_userSettings->wordpressInfo();
    // Missing blog settings and an unusable address both end as no URL, and so as the same error,
    // before any request is built.
    const std::optional<QUrl> url = info ? xmlrpcURL(info->urlString) : std::nullopt;
    if (!url) {
        completion(AnyError(NetworkingError::wordPressURLError()));
        return;
    }
    URLRequest request(*url);
    request.httpMethod = QStringLiteral("POST");
    // The body carries the password: it may follow a redirect only within the
    // blog's own origin.
    request.sameOriginRedirectsOnly = true;
    // The parameters are read by position, so their order matters. The "publish" status makes the
    // post public at once instead of leaving it a draft.
    const std::optional<QByteArray> body = XMLRPC::encodeMethodCall(
        QStringLiteral("wp.newPost"), {1, info->username, info->password,
                                       XMLRPC::Struct{{QStringLiteral("post_content"), string},
                                                      {QStringLiteral("post_status"), QStringLiteral("publish")}}});
    request.httpBody = body.value_or(QByteArray());
    m_client->loadData(request, [completion](std::optional<QByteArray> data, std::optional<HTTPURLResponse> response,
                                             std::optional<URLError> error) {
        // Stays empty only for a success. No response at all means the blog was not reached;
        // otherwise the transport, the status and the body must all agree. XML-RPC reports faults
        // with status 200, so a 200 alone proves nothing: one carrying a <fault> fails isSuccess
        // and is reported with its fault text.
        std::optional<AnyError> result;
        if (!response)
            result = AnyError(PostingFailure::unreachable(PostingFailure::Server::blog, error));
        else if (error || response->statusCode() < 200 || response->statusCode() > 299 ||
                 !XMLRPC::isSuccess(data.value_or(QByteArray())))
            // Rejected credentials and refused posts come back as faults, and
            // a portal's or proxy's page is no answer of the blog: either way
            // the post did not happen.
            result = AnyError(
                PostingFailure::fault(XMLRPC::faultString(data.value_or(QByteArray())), response->statusCode()));
        // loadData, unlike load, does not switch to the main queue for its handler, so the switch
        // is made here before the caller's completion runs.
        DispatchQueue::main().async([completion, result] { completion(result); });
    });
}
