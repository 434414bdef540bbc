#pragma once

#include "Platform/Core/HTTPURLResponse.h"
#include "Platform/Core/URLError.h"
#include "Platform/Core/URLRequest.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class URLSessionDataTask;

// Runs URL requests over one QNetworkAccessManager that lives on the main
// thread. Completion handlers run on the session's callback queue: one pool
// thread, in the order the answers arrived, so parsing stays off the main
// thread. Only http and https addresses are fetched. A request that must not
// be repeated (a POST) goes over CurlTransport instead of Qt, which would
// send it again when a connection ends before the answer.
class URLSession {
public:
    // What a task reports: the body and the response when an answer arrived
    // (an HTTP error status included), the error when the transport failed.
    using CompletionHandler = std::function<void(
        std::optional<QByteArray> data, std::optional<HTTPURLResponse> response, std::optional<URLError> error)>;

    static URLSession &shared();
    URLSession(const URLSession &) = delete;
    URLSession &operator=(const URLSession &) = delete;

    // A suspended task; `resume()` sends it.
    std::shared_ptr<URLSessionDataTask> dataTask(const URLRequest &request, CompletionHandler completionHandler);

    // The manager every task uses, for loaders that share its connections
    // (images). Main thread only; none once the application has gone.
    QNetworkAccessManager *networkAccessManager();

    // The request as it goes on the wire: headers, transfer timeout, cache
    // control and redirect policy. A request that carries "Authorization"
    // follows redirects only within its own scheme, host and port, so a token
    // never reaches another host.
    static QNetworkRequest networkRequest(const URLRequest &request);

    // Runs a block on the callback queue.
    void deliver(std::function<void()> block);
    // Runs a blocking transfer on a thread of its own (see CurlTransport).
    void transfer(std::function<void()> block);

private:
    URLSession();
    QThreadPool m_callbackQueue;
    QThreadPool m_transfers;
    QPointer<QNetworkAccessManager> m_manager;
};
