/*
 * Posts text to a Micropub endpoint and uploads images in two stages, first asking the endpoint
 * for its media address and then sending a JPEG there. An upload moves from the client's answer to
 * a background queue for encoding and back to the main queue for the transfer, with a shared task
 * carrying the cancelled and finished flags between the stages. Each stage checks those flags
 * again, because a cancel may have come while the previous one ran. Outcomes that are no success
 * go through `answerError`, so posts and uploads word their failures alike.
 */
#include "TepoKit/Network/MicropubRequestController.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/MultipartFormData.h"
#include "Platform/Core/URLSessionUploadTask.h"
#include "TepoKit/Network/FormURLEncoding.h"
#include "TepoKit/Network/MediaEndpoint.h"
#include "TepoKit/Network/PostingFailure.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QUuid>

namespace {

// Why an upload body could not be made.
struct UploadBodyError {
    // Travels inside an AnyError to the upload's completion; it is not a NetworkingError, so
    // looking for one there finds nothing.
    QString reason;
};

// Shared by posts and uploads. The content type is left to the caller, because a form post and a
// multipart body need different ones. The URL must already have passed `credentialURL`, since the
// token is attached here without another check.
URLRequest micropubRequest(const QUrl &url, const QString &token)
{
    URLRequest request(url);
    request.httpMethod = QStringLiteral("POST");
    request.setValue(QStringLiteral("Bearer ") + token, QStringLiteral("Authorization"));
    return request;
}

// None for a null image or a failed encoding, which the caller turns into `invalidInput`.
std::optional<QByteArray> jpegData(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    // The buffer writes straight into `data`, so `data` must be declared first and outlive it.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name from which the writer could infer it.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    if (!writer.write(image))
        return std::nullopt;
    return data;
}

// Covers 200 to 299 inclusive; a 304 or an unfollowed 302 is no success.
bool isSuccessStatus(const HTTPURLResponse &response)
{
    return response.statusCode() >= 200 && response.statusCode() <= 299;
}

// A header that is present but blank counts as missing, so a 200 with an empty "Location" does not
// pass for a created post.
bool hasLocation(const HTTPURLResponse &response)
{
    const std::optional<QString> location = response.value(QStringLiteral("Location"));
    return location && !location->trimmed().isEmpty();
}

// A created post: 201 Created or 202 Accepted, or another 2xx that names
// what it made. A bare 200 is what captive portals, login pages and
// misconfigured proxies answer, so it proves nothing.
bool isCreated(const std::optional<HTTPURLResponse> &response)
{
    if (!response || !isSuccessStatus(*response))
        return false;
    // For example, 201 passes without a "Location", 204 passes only with one, and 302 with one has
    // already failed the range check above.
    return response->statusCode() == 201 || response->statusCode() == 202 || hasLocation(*response);
}

// Where the media endpoint stored the upload: the "Location" of a 2xx
// answer, resolved against the endpoint's address, when that is an http or
// https URL with a host. Anything else (an error page's "Location", a
// "javascript:" link) must not end up in the post.
std::optional<QUrl> locationURL(const std::optional<HTTPURLResponse> &response, const QUrl &mediaURL)
{
    if (!response || !isSuccessStatus(*response) || !hasLocation(*response))
        return std::nullopt;
    // Strict parsing rejects malformed text instead of repairing it. The value exists here because
    // `hasLocation` has just confirmed it.
    const QUrl url(response->value(QStringLiteral("Location"))->trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // A relative answer takes its scheme and host from the media endpoint: "/files/1.jpg" answered
    // by "/media" becomes "/files/1.jpg" on the same host. An absolute one replaces them, so the
    // scheme is checked after resolving, not before.
    const QUrl resolved = mediaURL.resolved(url);
    const QString scheme = resolved.scheme();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || resolved.host().isEmpty())
        return std::nullopt;
    return resolved;
}

// The choice decides how a 401 or a missing answer is worded: the service leads to a new sign-in,
// the user's own endpoint to its refusal or its address.
PostingFailure::Server serverOf(const MicropubEndpoint &endpoint)
{
    return endpoint.isCustom() ? PostingFailure::Server::ownMicropubEndpoint : PostingFailure::Server::service;
}

// Why an answer is no success, when it is none: no answer at all (a redirect
// that was refused still answered with its status), or an answer that is
// no created post.
AnyError answerError(PostingFailure::Server server, const std::optional<QByteArray> &data,
                     const std::optional<HTTPURLResponse> &response, const std::optional<URLError> &error)
{
    if (!response)
        return PostingFailure::unreachable(server, error);
    // When a transport error came along with the response, the body may be incomplete, so it is
    // dropped and the reason falls back to the status text.
    return PostingFailure::refused(server, response->statusCode(), error ? QByteArray() : data.value_or(QByteArray()));
}

// None means success here. A transport error fails the post even when the status was 201.
std::optional<AnyError> postOutcome(PostingFailure::Server server, const std::optional<QByteArray> &data,
                                    const std::optional<HTTPURLResponse> &response,
                                    const std::optional<URLError> &error)
{
    if (!error && isCreated(response))
        return std::nullopt;
    return answerError(server, data, response, error);
}

} // namespace

MicropubRequestController::MicropubRequestController(std::shared_ptr<Client> client) : m_client(std::move(client)) {}

void MicropubRequestController::post(const QString &text, const MicropubEndpoint &endpoint, PostCompletion completion)
{
    const std::optional<QUrl> url = MicropubEndpoint::credentialURL(endpoint.urlString());
    // Checked before the token is read, so nothing is sent and the completion runs before `post`
    // returns. Callers must be ready for that synchronous call.
    if (!url) {
        completion(AnyError(NetworkingError::micropubURLError()));
        return;
    }
    URLRequest request = micropubRequest(*url, endpoint.token());
    request.setValue(QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("Content-Type"));
    request.httpBody = formURLEncoded(QList<QPair<QString, QString>>{
                                          {QStringLiteral("h"), QStringLiteral("entry")},
                                          {QStringLiteral("content"), text},
                                          {QStringLiteral("name"), QString()},
                                      })
                           .toUtf8();
    // Worked out now, because the callback runs later and `endpoint` is only a reference.
    const PostingFailure::Server server = serverOf(endpoint);
    URLSession::shared()
        .dataTask(request,
                  [completion = std::move(completion), server](std::optional<QByteArray> data,
                                                               std::optional<HTTPURLResponse> response,
                                                               std::optional<URLError> error) {
                      // A refused post is no post: the compose screen must keep the
                      // text.
                      const std::optional<AnyError> result = postOutcome(server, data, response, error);
                      DispatchQueue::main().async([completion, result] { completion(result); });
                  })
        ->resume();
}

void MicropubRequestController::upload(const QImage &image, const MicropubEndpoint &endpoint, UploadProgress progress,
                                       UploadCompletion completion)
{
    auto task = std::make_shared<MicropubUploadTask>();
    // Published before the query starts, so a caller can cancel from the first stage on. An
    // earlier task is replaced here, not cancelled.
    m_currentlyRunningTask = task;
    // Queued rather than called in place, so the caller's completion does not run inside its own
    // call to cancel.
    task->m_cancelCompletion = [completion] {
        DispatchQueue::main().async([completion] { completion(std::nullopt, std::nullopt); });
    };
    // The single exit for every outcome except a cancel. A cancelled task stays silent here
    // because `m_cancelCompletion` reports for it, and `claimCompletion` lets only one caller
    // through. It runs the completion in place, so background steps must hop to the main queue
    // before calling it.
    auto finish = [task, completion](std::optional<ComposeViewModelImage> uploaded, std::optional<AnyError> error) {
        if (task->isCancelled() || !task->claimCompletion())
            return;
        // The controller keeps the task after the upload has ended; clearing this lets go of the
        // copy of the caller's completion held in it.
        task->m_cancelCompletion = nullptr;
        completion(std::move(uploaded), std::move(error));
    };

    // Token, address and server are taken before the query and captured by value. The transfer
    // then uses the token as it was at this point, even if the stored one changes while the query
    // runs.
    const QString token = endpoint.token();
    const std::optional<QUrl> endpointURL = MicropubEndpoint::credentialURL(endpoint.urlString());
    const PostingFailure::Server server = serverOf(endpoint);
    m_client->load(MediaEndpoint::get(endpoint),
                   [task, finish, endpointURL, token, image, progress, server](Result<MediaEndpoint> result) {
                       // The query's answer can arrive after a cancel; it is dropped without
                       // calling `finish`, as the cancel has its own report.
                       if (task->isCancelled() || task->isFinished())
                           return;
                       if (!result.has_value()) {
                           finish(std::nullopt, PostingFailure::fromLoadError(server, result.error()));
                           return;
                       }
                       const QUrl mediaEndpoint = result->mediaEndpoint;
                       // The configuration may name a relative media endpoint, which is resolved
                       // against the endpoint's address; an absolute one is kept.
                       const QUrl resolved = endpointURL ? endpointURL->resolved(mediaEndpoint) : mediaEndpoint;
                       const std::optional<QUrl> mediaURL = MicropubEndpoint::credentialURL(resolved.toString());
                       // The token of an https endpoint never goes out in the clear.
                       const bool downgraded = endpointURL && endpointURL->scheme() == QLatin1String("https") &&
                                               mediaURL && mediaURL->scheme() != QLatin1String("https");
                       // An http endpoint may name an http or https media endpoint, but an https
                       // endpoint only an https one. An address without a host is refused as well.
                       if (!mediaURL || downgraded) {
                           finish(std::nullopt, AnyError(NetworkingError::micropubURLError()));
                           return;
                       }
                       startTransfer(task, *mediaURL, token, image, progress, finish, server);
                   });
}

void MicropubRequestController::startTransfer(const std::shared_ptr<MicropubUploadTask> &task, const QUrl &mediaURL,
                                              const QString &token, const QImage &image, const UploadProgress &progress,
                                              const UploadCompletion &finish, PostingFailure::Server server)
{
    // The name is made once and used both for the multipart part and for the image handed to the
    // completion. Upper-casing comes before the suffix is added, so ".jpg" stays lower-case.
    const QString fileName = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    // The lambda holds its own QImage, which shares pixels until one side changes them, so the
    // caller may go on using its image while this encodes.
    DispatchQueue::global(DispatchQueue::QoS::userInitiated)
        .async([task, mediaURL, token, image, progress, finish, fileName, server] {
            // Off the main thread: only the image and the body's file are touched
            // here.
            const std::optional<QByteArray> jpeg = jpegData(image);
            if (!jpeg) {
                DispatchQueue::main().async(
                    [finish] { finish(std::nullopt, AnyError(NetworkingError::invalidInput())); });
                return;
            }
            MultipartFormData form;
            form.append(*jpeg, QStringLiteral("file"), fileName, QStringLiteral("image/jpeg"));
            // From here on the file belongs to this upload, and each later path has to remove it.
            const std::optional<QString> bodyPath = form.writeToTemporaryFile();
            if (!bodyPath) {
                DispatchQueue::main().async([finish] {
                    finish(std::nullopt, AnyError(UploadBodyError{
                                             QStringLiteral("The upload could not be written to a temporary file.")}));
                });
                return;
            }
            // Names the boundary written into the body, so it must come from the same form; it is
            // copied out because `form` ends with this block.
            const QByteArray contentType = form.contentType();
            DispatchQueue::main().async(
                [task, mediaURL, token, progress, finish, fileName, path = *bodyPath, contentType, server] {
                    // A cancel during encoding found no transfer to abort. No upload callback will
                    // exist to delete the file, so it is deleted here.
                    if (task->isCancelled() || task->isFinished()) {
                        QFile::remove(path);
                        return;
                    }
                    URLRequest request = micropubRequest(mediaURL, token);
                    request.setValue(QString::fromLatin1(contentType), QStringLiteral("Content-Type"));
                    std::weak_ptr<MicropubUploadTask> weakTask = task;
                    auto transfer = URLSessionUploadTask::make(
                        URLSession::shared(), request, path,
                        [weakTask, progress](double fraction) {
                            const auto running = weakTask.lock();
                            // Progress already on its way when the upload is cancelled or finished
                            // is dropped, and an empty `progress` is allowed.
                            if (running && !running->isCancelled() && !running->isFinished() && progress)
                                progress(float(fraction));
                        },
                        [finish, fileName, path, mediaURL, server](std::optional<QByteArray> data,
                                                                   std::optional<HTTPURLResponse> response,
                                                                   std::optional<URLError> error) {
                            // Done first, so the file goes whether the transfer succeeded, was
                            // refused or broke off.
                            QFile::remove(path);
                            // A transport error leaves no response; a cancel ends
                            // quietly in `finish`, before this error is looked at.
                            const std::optional<QUrl> link = error ? std::nullopt : locationURL(response, mediaURL);
                            // A 2xx without a usable "Location" is a failure too: a 201 with no
                            // header and no JSON reason is reported as "201 Created".
                            const std::optional<AnyError> failure =
                                link ? std::nullopt : std::optional(answerError(server, data, response, error));
                            DispatchQueue::main().async([finish, fileName, link, failure] {
                                if (link)
                                    finish(ComposeViewModelImage(fileName, *link), std::nullopt);
                                else
                                    finish(std::nullopt, failure);
                            });
                        });
                    // Stored before it starts, so that a later cancel finds a transfer to abort.
                    task->m_transfer = transfer;
                    transfer->resume();
                });
        });
}
