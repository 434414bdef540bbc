/*
 * Takes one request from resume() to a single call of its handler. start() runs on the main thread
 * and either fails at once, hands the request to CurlTransport on a transfer thread, or sends it
 * through Qt and waits for the reply's signals. These paths all end in finish(), which queues the
 * handler on the session's callback queue. The atomic flags are shared between threads, while
 * m_reply and m_tooLong belong to the main thread.
 */
#include "Platform/Core/URLSessionDataTask.h"

#include "Platform/Core/CurlTransport.h"
#include "Platform/Core/DispatchQueue.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace {

bool isAnswerStatusError(QNetworkReply::NetworkError error)
{
    // Qt reports HTTP error statuses as errors too; for a session they are
    // answers with a body.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Tells failures from answers. A 404 that arrived with its status gives no error, so its body is
// delivered; the same Qt error without a status ends as Code::unknown. The raw Qt value is kept
// beside the code.
std::optional<URLError> transportError(QNetworkReply::NetworkError error, bool answered, bool cancelled)
{
    using Code = URLError::Code;
    if (error == QNetworkReply::NoError || (answered && isAnswerStatusError(error)))
        return std::nullopt;
    Code code = Code::unknown;
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        // Qt aborts a reply whose transfer timeout expired the same way.
        code = cancelled ? Code::cancelled : Code::timedOut;
        break;
    case QNetworkReply::TimeoutError:
        code = Code::timedOut;
        break;
    case QNetworkReply::HostNotFoundError:
        code = Code::cannotFindHost;
        break;
    case QNetworkReply::ConnectionRefusedError:
        code = Code::cannotConnectToHost;
        break;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        code = Code::networkConnectionLost;
        break;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        code = Code::redirectRefused;
        break;
    case QNetworkReply::SslHandshakeFailedError:
        code = Code::secureConnectionFailed;
        break;
    case QNetworkReply::ProtocolUnknownError:
        code = Code::unsupportedURL;
        break;
    default:
        break;
    }
    return URLError{code, int(error)};
}

} // namespace

URLSessionDataTask::URLSessionDataTask(URLSession &session, URLRequest request,
                                       URLSession::CompletionHandler completionHandler)
    : m_session(session), m_request(std::move(request)), m_completionHandler(std::move(completionHandler))
{}

void URLSessionDataTask::resume()
{
    // exchange() lets just the first call through, even when two threads resume together, so the
    // request is not sent twice.
    if (m_resumed.exchange(true))
        return;
    auto self = shared_from_this();
    if (DispatchQueue::isMainThread())
        start();
    else
        DispatchQueue::main().async([self] { self->start(); });
}

void URLSessionDataTask::cancel()
{
    // The flag is set before the abort is attempted. If the task has not started there is no reply
    // yet, and start() finds the flag and reports the cancel. A CurlTransport transfer has no
    // m_reply either, so there the flag passed to perform() carries the cancel.
    if (m_cancelled.exchange(true))
        return;
    auto self = shared_from_this();
    auto abort = [self] {
        if (self->m_reply)
            self->m_reply->abort(); // finishes the reply, which reports the cancel
    };
    if (DispatchQueue::isMainThread())
        abort();
    else
        DispatchQueue::main().async(abort);
}

QNetworkReply *URLSessionDataTask::send(QNetworkAccessManager &manager, const QNetworkRequest &request)
{
    const QByteArray verb = m_request.httpMethod.toLatin1();
    if (m_request.httpBody)
        return manager.sendCustomRequest(request, verb, *m_request.httpBody);
    return manager.sendCustomRequest(request, verb);
}

void URLSessionDataTask::start()
{
    using Code = URLError::Code;
    if (m_cancelled) {
        finish(std::nullopt, std::nullopt, URLError{Code::cancelled, QNetworkReply::OperationCanceledError});
        return;
    }
    const QString scheme = m_request.url.scheme();
    if (!m_request.url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        finish(std::nullopt, std::nullopt, URLError{Code::unsupportedURL, QNetworkReply::ProtocolUnknownError});
        return;
    }
    // Decided before the manager is fetched, because this path does not use it.
    if (CurlTransport::handles(m_request)) {
        startWithoutRepeat();
        return;
    }
    QNetworkAccessManager *manager = m_session.networkAccessManager();
    if (!manager) {
        finish(std::nullopt, std::nullopt, URLError{Code::unknown, QNetworkReply::UnknownNetworkError});
        return;
    }
    QNetworkReply *reply = send(*manager, URLSession::networkRequest(m_request));
    m_reply = reply;
    // The connections keep the task alive until the reply has finished.
    auto self = shared_from_this();
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [self, reply](qint64 received, qint64 total) {
        const qint64 limit = self->m_request.maximumBodySize;
        // total is the announced length, or -1 if unknown, so an answer can be refused before its
        // body arrives and one without a length is still caught by received. With a limit of 1000
        // bytes, 1000 pass and 1001 abort. m_tooLong must be set before abort(), since the abort
        // finishes the reply and replyFinished() reads the flag; it also stops a second abort.
        if (!self->m_tooLong && (received > limit || total > limit)) {
            self->m_tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [self, reply] { self->replyFinished(reply); });
}

void URLSessionDataTask::startWithoutRepeat()
{
    auto self = shared_from_this();
    // Capturing self keeps the task alive while the transfer blocks its pool thread.
    // bodyFilePath() and didSendBodyData() are called from this block, so overrides must not
    // assume the main thread.
    m_session.transfer([self] {
        CurlTransport::Outcome outcome =
            CurlTransport::perform(self->m_request, self->bodyFilePath(), self->m_cancelled,
                                   [self](qint64 sent, qint64 total) { self->didSendBodyData(sent, total); });
        self->finish(std::move(outcome.data), std::move(outcome.response), std::move(outcome.error));
    });
}

void URLSessionDataTask::replyFinished(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    std::optional<HTTPURLResponse> response;
    if (status.isValid())
        response = HTTPURLResponse(reply->url(), status.toInt(), reply->rawHeaderPairs());
    // m_tooLong is tested first because the task's own abort() also shows up as
    // OperationCanceledError and would otherwise read as a timeout. A transport error drops the
    // body, but the response stays if a status had arrived.
    std::optional<URLError> error = m_tooLong ? URLError{URLError::Code::dataLengthExceedsMaximum, int(reply->error())}
                                              : transportError(reply->error(), response.has_value(), m_cancelled);
    std::optional<QByteArray> data;
    if (!error)
        data = reply->readAll();
    // Deleting the reply also destroys its connected lambdas, and with them their hold on the
    // task. It is deferred because this runs inside the reply's own finished signal.
    reply->deleteLater();
    finish(std::move(data), std::move(response), std::move(error));
}

void URLSessionDataTask::finish(std::optional<QByteArray> data, std::optional<HTTPURLResponse> response,
                                std::optional<URLError> error)
{
    // The first outcome wins and later ones are dropped. This also protects m_completionHandler,
    // which is moved out below and can be used just once.
    if (m_finished.exchange(true))
        return;
    // Queueing the handler, even when start() fails straight away, means it does not run inside
    // the caller's resume(). An empty handler is allowed and skipped.
    m_session.deliver([handler = std::move(m_completionHandler), data = std::move(data), response = std::move(response),
                       error = std::move(error)] {
        if (handler)
            handler(data, response, error);
    });
}
