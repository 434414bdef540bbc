#pragma once

#include "Platform/Core/HTTPURLResponse.h"
#include "Platform/Core/URLError.h"
#include "Platform/Core/URLRequest.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// Runs one request over libcurl, for requests that must never be sent twice.
// Qt's HTTP channel sends a request again, a POST too, when the connection
// ends before the answer: a post that the server already took is then made
// twice. Here each request gets a fresh connection that is not kept, nothing
// is retried, and a lost connection is reported as such. It also sends the
// address exactly as given in `URLRequest::wireURL`.
//
// Keeps what the session promises of the Qt road: the longest wait for the
// next bytes (`timeoutInterval`), the answer size limit, redirects followed
// within the same scheme, host and port for a request that carries a secret
// and never from https to http otherwise, no proxy.
//
// libcurl is loaded when the first request goes this way, not at start;
// where it cannot be loaded such a request fails with an unknown error.
namespace CurlTransport {

struct Outcome {
    std::optional<QByteArray> data;
    std::optional<HTTPURLResponse> response;
    std::optional<URLError> error;
};

// Bytes of the body sent so far and in all; called on the calling thread.
using UploadProgress = std::function<void(qint64 sent, qint64 total)>;

// Whether a request goes this way: every method but GET, HEAD, OPTIONS, PUT
// and DELETE (which may be repeated without harm), and any request with a
// `wireURL`.
bool handles(const URLRequest &request);

// Blocks until the request has ended, so run it on a worker thread.
// `bodyFilePath`, when given, is sent in place of the request's body. A set
// `cancelled` ends the request within a few milliseconds.
Outcome perform(const URLRequest &request, const std::optional<QString> &bodyFilePath,
                const std::atomic_bool &cancelled, const UploadProgress &progress);

} // namespace CurlTransport
