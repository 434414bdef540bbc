#pragma once

#include "Platform/Core/URLSession.h"

#include <QNetworkReply>
#include <QPointer>

#include <atomic>
#include <memory>

// One request run by a URLSession. Created suspended; `resume()` sends it from
// the main thread. The handler is called exactly once, on the session's
// callback queue, also after `cancel()` (with URLError::Code::cancelled).
// The session keeps a running task alive; holding the handle is optional.
class URLSessionDataTask : public std::enable_shared_from_this<URLSessionDataTask> {
public:
    URLSessionDataTask(URLSession &session, URLRequest request, URLSession::CompletionHandler completionHandler);
    virtual ~URLSessionDataTask() = default;
    URLSessionDataTask(const URLSessionDataTask &) = delete;
    URLSessionDataTask &operator=(const URLSessionDataTask &) = delete;

    // Both may be called from any thread.
    void resume();
    void cancel();

    const URLRequest &originalRequest() const { return m_request; }

protected:
    // Puts the request on the wire. A task that sends another kind of body
    // (an upload with progress) overrides this. Main thread.
    virtual QNetworkReply *send(QNetworkAccessManager &manager, const QNetworkRequest &request);
    // For a request that goes over CurlTransport: the file to send as the
    // body instead of the request's own, and the report of what has gone out
    // (on the transfer's thread, while the task runs).
    virtual std::optional<QString> bodyFilePath() const { return std::nullopt; }
    virtual void didSendBodyData(qint64, qint64) {}
    bool isCancelled() const { return m_cancelled; }

private:
    void start();
    void startWithoutRepeat();
    void replyFinished(QNetworkReply *reply);
    void finish(std::optional<QByteArray> data, std::optional<HTTPURLResponse> response, std::optional<URLError> error);

    URLSession &m_session;
    const URLRequest m_request;
    URLSession::CompletionHandler m_completionHandler;
    QPointer<QNetworkReply> m_reply; // main thread only
    std::atomic_bool m_resumed = false;
    std::atomic_bool m_cancelled = false;
    std::atomic_bool m_finished = false;
    bool m_tooLong = false; // main thread only
};
