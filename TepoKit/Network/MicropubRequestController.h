#pragma once

#include "Platform/Core/AnyError.h"
#include "TepoKit/Model/ComposeViewModelImage.h"
#include "TepoKit/Network/Client.h"
#include "TepoKit/Network/MicropubEndpoint.h"
#include "TepoKit/Network/MicropubUploadTask.h"
#include "TepoKit/Network/PostingFailure.h"
#include "TepoKit/Network/URLSessionClient.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

// Creates posts at a Micropub endpoint and uploads images to its media
// endpoint. Main thread only; shared as std::shared_ptr.
class MicropubRequestController {
public:
    using PostCompletion = std::function<void(std::optional<AnyError> error)>;
    using UploadProgress = std::function<void(float fractionCompleted)>;
    using UploadCompletion =
        std::function<void(std::optional<ComposeViewModelImage> image, std::optional<AnyError> error)>;

    // `client` runs the configuration query.
    explicit MicropubRequestController(std::shared_ptr<Client> client = URLSessionClient::shared());

    // Sends the text as a form post ("h" = "entry", "content", an empty
    // "name") with the endpoint's token. The completion runs once: before
    // this returns, with `micropubURLError`, when the endpoint's address is no
    // http or https URL; otherwise later on the main queue, with
    // no error only when the endpoint created the post (201, 202, or another
    // 2xx with "Location"). Any other answer (an empty or HTML 200, a
    // redirect that was not followed, 4xx, 5xx) and a lost connection give
    // the error PostingFailure makes of it.
    void post(const QString &text, const MicropubEndpoint &endpoint, PostCompletion completion);

    // Asks the endpoint for its media endpoint, encodes the image as JPEG at
    // the highest quality off the main thread and sends it there as the
    // multipart part "file" named by a new upper-case UUID and ".jpg". Returns
    // at once; progress and the one completion run on the main queue. The
    // image is the "Location" of a 2xx answer, resolved against the media
    // endpoint, when it is an http or https URL; any other answer or a lost
    // connection gives no image and the error PostingFailure makes of it, a
    // cancel no image and no error. Other errors: the configuration query's
    // (a refusal or no answer also in PostingFailure's terms), `micropubURLError`
    // for an address that is no http or https URL or for an http media
    // endpoint of an https endpoint (the token would go out in the clear),
    // `invalidInput` for an image that cannot be encoded.
    void upload(const QImage &image, const MicropubEndpoint &endpoint, UploadProgress progress,
                UploadCompletion completion);

    // The latest upload, set when it starts and kept after it ended.
    const std::shared_ptr<MicropubUploadTask> &currentlyRunningTask() const { return m_currentlyRunningTask; }
    const std::shared_ptr<Client> &client() const { return m_client; }

private:
    static void startTransfer(const std::shared_ptr<MicropubUploadTask> &task, const QUrl &mediaURL,
                              const QString &token, const QImage &image, const UploadProgress &progress,
                              const UploadCompletion &completion, PostingFailure::Server server);

    std::shared_ptr<MicropubUploadTask> m_currentlyRunningTask;
    std::shared_ptr<Client> m_client;
};
