/*
 * Sends HTTP requests through a libcurl that is loaded at run time, and follows redirects by its
 * own rules. handles() tells which requests belong here; perform() then loops, running one
 * Exchange per address and blocking the calling thread until there is a final answer or an error.
 * An Exchange steps curl in short waits so that the cancel flag and the inactivity timeout are
 * noticed, while curl's callbacks collect headers and body into it on the same thread. Failures
 * come back as a URLError that pairs the code with a Qt network error number.
 */
#include "Platform/Core/CurlTransport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>

#include <memory>

namespace {

using Code = URLError::Code;

// Qt follows at most this many redirects; so do we.
constexpr int maximumRedirects = 50;
// How long one wait for the sockets may block before cancel and the timeout
// are looked at again.
constexpr int pollMilliseconds = 20;

// libcurl, loaded when the first request goes this way: most runs send
// none, and the library with what it links (TLS, HTTP/2, Kerberos, LDAP...)
// would otherwise be mapped and relocated at every start.
struct Curl {
    CURLcode (*global_init)(long flags);
    CURL *(*easy_init)();
    void (*easy_cleanup)(CURL *easy);
    // The two variadic functions get no type check on their last argument. It must have exactly
    // the type the option expects, which is why the calls below write 1L, long(...) or
    // curl_off_t(...); a plain int could be misread.
    CURLcode (*easy_setopt)(CURL *easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL *easy, CURLINFO info, ...);
    CURLM *(*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM *multi);
    CURLMcode (*multi_add_handle)(CURLM *multi, CURL *easy);
    CURLMcode (*multi_remove_handle)(CURLM *multi, CURL *easy);
    CURLMcode (*multi_perform)(CURLM *multi, int *running);
    CURLMcode (*multi_poll)(CURLM *multi, curl_waitfd extra[], unsigned count, int timeoutMs, int *ready);
    CURLMsg *(*multi_info_read)(CURLM *multi, int *queued);
    curl_slist *(*slist_append)(curl_slist *list, const char *line);
    void (*slist_free_all)(curl_slist *list);
};

template <typename Function>
bool resolve(void *library, const char *name, Function &function)
{
    // The function type is deduced from the pointer to be filled, so each symbol is cast to the
    // signature declared in Curl.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Null when the library or one of its functions is missing. Any thread; the
// library stays loaded for the rest of the run.
const Curl *curl()
{
    // A local static is initialised once even when several threads arrive together, so the global
    // set-up also runs once. A failure is remembered as well: later calls get null without trying
    // again.
    static const Curl *loaded = []() -> const Curl * {
        // RTLD_NOW binds all symbols here, so an incomplete library fails at loading and not in
        // the middle of a request. RTLD_LOCAL keeps its symbols from serving libraries loaded
        // later.
        void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        // Static, because the pointer returned below must stay valid after the lambda ends.
        static Curl api;
        const bool complete = resolve(library, "curl_global_init", api.global_init) &&
                              resolve(library, "curl_easy_init", api.easy_init) &&
                              resolve(library, "curl_easy_cleanup", api.easy_cleanup) &&
                              resolve(library, "curl_easy_setopt", api.easy_setopt) &&
                              resolve(library, "curl_easy_getinfo", api.easy_getinfo) &&
                              resolve(library, "curl_multi_init", api.multi_init) &&
                              resolve(library, "curl_multi_cleanup", api.multi_cleanup) &&
                              resolve(library, "curl_multi_add_handle", api.multi_add_handle) &&
                              resolve(library, "curl_multi_remove_handle", api.multi_remove_handle) &&
                              resolve(library, "curl_multi_perform", api.multi_perform) &&
                              resolve(library, "curl_multi_poll", api.multi_poll) &&
                              resolve(library, "curl_multi_info_read", api.multi_info_read) &&
                              resolve(library, "curl_slist_append", api.slist_append) &&
                              resolve(library, "curl_slist_free_all", api.slist_free_all);
        if (!complete || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &api;
    }();
    return loaded;
}

// The deleters use curl() without a null test: a handle or list can exist only after run() has
// found the library, and unique_ptr does not call its deleter for null.
struct EasyDeleter {
    void operator()(CURL *easy) const { curl()->easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM *multi) const { curl()->multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist *list) const { curl()->slist_free_all(list); }
};

bool isAllowedScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// True when the request asks for same-origin redirects or has an Authorization header. perform()
// then refuses to carry it to another origin.
bool carriesSecret(const URLRequest &request)
{
    return request.sameOriginRedirectsOnly || request.value(QStringLiteral("Authorization")).has_value();
}

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    // Missing ports are filled in from the scheme, so https without a port equals https with port
    // 443. Schemes must match too: http and https on one host are different origins.
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

URLError error(Code code, QNetworkReply::NetworkError qtError)
{
    return URLError{code, int(qtError)};
}

// Groups curl's results into the few codes callers tell apart; whatever is not listed becomes
// unknown. A timeout seen here is curl's own, such as the connect limit. The inactivity timeout is
// found in run() and carries a different Qt number.
URLError transportError(CURLcode result)
{
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return error(Code::timedOut, QNetworkReply::TimeoutError);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return error(Code::cannotFindHost, QNetworkReply::HostNotFoundError);
    case CURLE_COULDNT_CONNECT:
        return error(Code::cannotConnectToHost, QNetworkReply::ConnectionRefusedError);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return error(Code::networkConnectionLost, QNetworkReply::RemoteHostClosedError);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return error(Code::secureConnectionFailed, QNetworkReply::SslHandshakeFailedError);
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return error(Code::unsupportedURL, QNetworkReply::ProtocolUnknownError);
    default:
        return error(Code::unknown, QNetworkReply::UnknownNetworkError);
    }
}

// One exchange: a request and its answer, no redirect followed.
class Exchange {
public:
    // The request, the cancel flag and the progress function are kept as references, so they have
    // to outlive the Exchange. The address, method and body are its own copies, because perform()
    // changes its variables between rounds.
    Exchange(const URLRequest &request, QByteArray wireURL, QString method, std::optional<QByteArray> body,
             std::optional<QString> bodyFilePath, const std::atomic_bool &cancelled,
             const CurlTransport::UploadProgress &progress)
        : m_request(request), m_wireURL(std::move(wireURL)), m_method(std::move(method)), m_body(std::move(body)),
          m_bodyFilePath(std::move(bodyFilePath)), m_cancelled(cancelled), m_progress(progress)
    {}

    // The status and headers of the answer, or the transport error.
    std::optional<URLError> run()
    {
        const Curl *api = curl();
        if (!api)
            return error(Code::unknown, QNetworkReply::UnknownNetworkError);
        std::unique_ptr<CURL, EasyDeleter> easy(api->easy_init());
        std::unique_ptr<CURLM, MultiDeleter> multi(api->multi_init());
        if (!easy || !multi)
            return error(Code::unknown, QNetworkReply::UnknownNetworkError);
        CURL *handle = easy.get();

        api->easy_setopt(handle, CURLOPT_URL, m_wireURL.constData());
        api->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        // As given: no dot segments removed, no redirect followed by curl.
        api->easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);
        api->easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        // A connection of its own that is closed afterwards, so no kept-alive
        // connection that the server closed meanwhile can eat the request.
        api->easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
        api->easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
        // Like the Qt manager, which has no proxy set: no proxy from the
        // environment.
        api->easy_setopt(handle, CURLOPT_PROXY, "");
        // Keeps curl from using signals for its timeouts, which would disturb a program with
        // several threads.
        api->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        api->easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
        // Limits the connecting phase alone. Once connected, the limit on silence is
        // m_sinceActivity in the loop below.
        api->easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(m_request.timeoutInterval.count()));
        api->easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Exchange::write);
        api->easy_setopt(handle, CURLOPT_WRITEDATA, this);
        api->easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Exchange::header);
        api->easy_setopt(handle, CURLOPT_HEADERDATA, this);
        // Without this curl does not call transferInfo(), and with it would go the upload progress
        // and the sign of life that sent bytes give.
        api->easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        api->easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Exchange::transferInfo);
        api->easy_setopt(handle, CURLOPT_XFERINFODATA, this);

        // Declared out here so that the file stays open for read() until the transfer has ended.
        QFile file;
        if (m_bodyFilePath) {
            file.setFileName(*m_bodyFilePath);
            if (!file.open(QIODevice::ReadOnly)) {
                // The server's answer to an empty body tells the caller what became of
                // it.
                m_body = QByteArray();
            } else {
                // Makes curl fetch the body through read(). The size given next lets it announce a
                // Content-Length, and a method other than POST is put in further down.
                api->easy_setopt(handle, CURLOPT_POST, 1L);
                api->easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(file.size()));
                api->easy_setopt(handle, CURLOPT_READFUNCTION, &Exchange::read);
                api->easy_setopt(handle, CURLOPT_READDATA, &file);
            }
        }
        if (m_body) {
            // The explicit size lets the body contain zero bytes. curl does not copy the data, so
            // m_body must stay unchanged until the transfer is over.
            api->easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_body->size()));
            api->easy_setopt(handle, CURLOPT_POSTFIELDS, m_body->constData());
        } else if (!file.isOpen() && m_method != QLatin1String("GET") && m_method != QLatin1String("HEAD")) {
            // A method that normally has a body, sent without one.
            api->easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
            api->easy_setopt(handle, CURLOPT_POSTFIELDS, "");
        }
        const QByteArray method = m_method.toLatin1();
        // HEAD needs its own option, or curl would wait for a body that does not come.
        // CUSTOMREQUEST replaces just the method word: a GET with a body was set up as a POST
        // above and is renamed here. A real POST needs nothing more, since each body branch above
        // has already chosen it.
        if (m_method == QLatin1String("HEAD"))
            api->easy_setopt(handle, CURLOPT_NOBODY, 1L);
        else if (m_method == QLatin1String("GET") && !m_body && !file.isOpen())
            api->easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        else if (m_method != QLatin1String("POST"))
            api->easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.constData());

        curl_slist *list = nullptr;
        for (const auto &[name, value] : m_request.allHTTPHeaderFields()) {
            // "Name;" is how curl sends a header with an empty value.
            const QByteArray line = value.isEmpty() ? name.toLatin1() + ';' : name.toLatin1() + ": " + value.toUtf8();
            // slist_append copies the line, so the temporary may go. The list itself is not copied
            // by curl and has to live until the transfer ends, which the unique_ptr below sees to.
            list = api->slist_append(list, line.constData());
        }
        // No "Expect: 100-continue" wait before the body.
        list = api->slist_append(list, "Expect:");
        std::unique_ptr<curl_slist, ListDeleter> headers(list);
        api->easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

        m_sinceActivity.start();
        api->multi_add_handle(multi.get(), handle);
        std::optional<URLError> stopped;
        int running = 1;
        while (true) {
            api->multi_perform(multi.get(), &running);
            if (!running)
                break;
            if (m_cancelled) {
                stopped = error(Code::cancelled, QNetworkReply::OperationCanceledError);
                break;
            }
            // Measures silence, not total time; the callbacks restart the clock whenever data
            // moves. With an interval of 30 s, a download that brings some bytes every 10 s may
            // run for minutes, while one that falls silent ends after 30 s.
            if (m_sinceActivity.hasExpired(m_request.timeoutInterval.count())) {
                // Qt reports its transfer timeout as a cancelled operation.
                stopped = error(Code::timedOut, QNetworkReply::OperationCanceledError);
                break;
            }
            // Returns early when a socket is ready. It also waits when curl has no socket to
            // watch, for instance during a name lookup, so the loop does not spin.
            api->multi_poll(multi.get(), nullptr, 0, pollMilliseconds, nullptr);
        }
        // Stays CURLE_OK when the loop was left early, since there is no finished message then;
        // stopped carries the reason instead.
        CURLcode result = CURLE_OK;
        int queued = 0;
        while (CURLMsg *message = api->multi_info_read(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
                result = message->data.result;
        }
        // Must be a long, as curl writes through the pointer. It stays 0 without an answer, and it
        // is read even after a failure so that perform() can pass on a status that did arrive.
        long status = 0;
        api->easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        // The easy handle has to leave the multi handle before either is cleaned up, which happens
        // when the unique_ptrs go out of scope.
        api->multi_remove_handle(multi.get(), handle);
        m_status = int(status);

        // Tested before the curl result: a callback that refuses data shows up there as a write
        // error, which transportError() would turn into unknown.
        if (m_tooLong)
            return error(Code::dataLengthExceedsMaximum, QNetworkReply::OperationCanceledError);
        if (stopped)
            return stopped;
        // The progress callback may have ended the transfer before the loop saw the
        // flag.
        if (m_cancelled)
            return error(Code::cancelled, QNetworkReply::OperationCanceledError);
        if (result != CURLE_OK)
            return transportError(result);
        if (m_status <= 0)
            return error(Code::networkConnectionLost, QNetworkReply::RemoteHostClosedError);
        // A body small enough to go out in one step may never have been
        // seen on its way: report that it went whole.
        if (m_progress && file.isOpen() && file.size() > 0 && m_sent < file.size())
            m_progress(file.size(), file.size());
        return std::nullopt;
    }

    int status() const { return m_status; }
    const QList<std::pair<QByteArray, QByteArray>> &headers() const { return m_headers; }
    // Moves the body out, so it can be taken once.
    QByteArray takeData() { return std::move(m_data); }

    std::optional<QByteArray> headerValue(const QByteArray &name) const
    {
        // The first match counts when a header is repeated.
        for (const auto &[field, value] : m_headers) {
            if (field.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    }

private:
    static size_t write(char *bytes, size_t size, size_t count, void *context)
    {
        auto *self = static_cast<Exchange *>(context);
        const qsizetype length = qsizetype(size * count);
        self->m_sinceActivity.restart();
        // A chunk that would pass the limit is not stored at all. With a limit of 1000 and 900
        // bytes held, 100 more are accepted; 200 more set the flag, and returning 0 makes curl end
        // the transfer.
        if (self->m_data.size() + length > self->m_request.maximumBodySize) {
            self->m_tooLong = true;
            return 0;
        }
        self->m_data.append(bytes, length);
        return size_t(length);
    }

    static size_t header(char *bytes, size_t size, size_t count, void *context)
    {
        auto *self = static_cast<Exchange *>(context);
        const size_t length = size * count;
        self->m_sinceActivity.restart();
        const QByteArray line = QByteArray(bytes, qsizetype(length)).trimmed();
        if (line.startsWith("HTTP/")) {
            // A new status line: an interim answer (100 Continue) is forgotten.
            self->m_headers.clear();
            return length;
        }
        const qsizetype colon = line.indexOf(':');
        // Covers the empty line that ends the headers and lines without a name. The full length is
        // still returned, because any other number would abort the transfer.
        if (colon <= 0)
            return length;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Refuses an announced size before any of the body is read. A value that is not a number
        // reads as 0 and passes; write() then still counts what arrives.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0 &&
            value.toLongLong() > self->m_request.maximumBodySize) {
            self->m_tooLong = true;
            return 0;
        }
        self->m_headers.append({name, value});
        return length;
    }

    static size_t read(char *buffer, size_t size, size_t count, void *context)
    {
        auto *file = static_cast<QFile *>(context);
        const qint64 got = file->read(buffer, qint64(size * count));
        // 0 at the end of the file tells curl that the body is complete, so a read error needs the
        // separate abort value.
        return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
    }

    static int transferInfo(void *context, curl_off_t, curl_off_t received, curl_off_t total, curl_off_t sent)
    {
        auto *self = static_cast<Exchange *>(context);
        // A result other than 0 makes curl abort, so a cancel can also take effect inside
        // multi_perform().
        if (self->m_cancelled)
            return 1;
        // Sent bytes pass through no other callback that restarts the clock, so without this a
        // long upload would count as silence. curl also calls here when nothing has moved, hence
        // the comparison with the last counts.
        if (sent != self->m_sent || received != self->m_received) {
            self->m_sinceActivity.restart();
            self->m_received = received;
            if (sent != self->m_sent) {
                self->m_sent = sent;
                if (self->m_progress && total > 0)
                    self->m_progress(qint64(sent), qint64(total));
            }
        }
        return 0;
    }

    const URLRequest &m_request;
    const QByteArray m_wireURL;
    const QString m_method;
    std::optional<QByteArray> m_body;
    const std::optional<QString> m_bodyFilePath;
    const std::atomic_bool &m_cancelled;
    const CurlTransport::UploadProgress &m_progress;

    QElapsedTimer m_sinceActivity;
    QByteArray m_data;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    int m_status = 0;
    bool m_tooLong = false;
    curl_off_t m_sent = 0;
    curl_off_t m_received = 0;
};

bool isRedirect(int status)
{
    // Other 3xx answers, such as 304, are handed to the caller as they are.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

bool CurlTransport::handles(const URLRequest &request)
{
    if (request.wireURL)
        return true;
    static const QStringList repeatable{QStringLiteral("GET"), QStringLiteral("HEAD"), QStringLiteral("OPTIONS"),
                                        QStringLiteral("PUT"), QStringLiteral("DELETE")};
    // POST, PATCH and any other method not listed come here, where every exchange gets a fresh
    // connection. The upper case makes "post" and "POST" alike.
    return !repeatable.contains(request.httpMethod.toUpper());
}

CurlTransport::Outcome CurlTransport::perform(const URLRequest &request, const std::optional<QString> &bodyFilePath,
                                              const std::atomic_bool &cancelled, const UploadProgress &progress)
{
    QUrl url = request.url;
    // The request's own wire form is used for the first address only; after a redirect it is
    // encoded from the new URL. The fragment is left out in both places where a URL is encoded.
    QByteArray wireURL = request.wireURL.value_or(url.toEncoded(QUrl::RemoveFragment));
    QString method = request.httpMethod.toUpper();
    // A file, when given, is the body; the request's own is not sent.
    std::optional<QByteArray> body = bodyFilePath ? std::nullopt : request.httpBody;
    std::optional<QString> file = bodyFilePath;
    // A copy, so that a redirect can drop a header without changing the caller's request.
    URLRequest current = request;
    // Decided once from the original request, so the rule holds for the whole chain of redirects.
    const bool sameOriginOnly = carriesSecret(request);

    for (int redirects = 0;; ++redirects) {
        Exchange exchange(current, wireURL, method, body, file, cancelled, progress);
        if (std::optional<URLError> failure = exchange.run()) {
            Outcome outcome;
            outcome.error = failure;
            // An answer that broke off later still gives its status and headers beside the error,
            // except when it was refused for its size.
            if (exchange.status() > 0 && failure->code != Code::dataLengthExceedsMaximum)
                outcome.response = HTTPURLResponse(url, exchange.status(), exchange.headers());
            return outcome;
        }
        const std::optional<QByteArray> location = exchange.headerValue("Location");
        // A redirect status without a Location leads nowhere and counts as the final answer.
        if (!isRedirect(exchange.status()) || !location) {
            return Outcome{exchange.takeData(), HTTPURLResponse(url, exchange.status(), exchange.headers()),
                           std::nullopt};
        }
        // Relative locations are resolved against the address just asked, not the first one.
        const QUrl target = url.resolved(QUrl::fromEncoded(*location));
        // The counter holds the redirects already followed, so 50 are followed and the next is
        // refused. With a secret the origin must stay the same, which rules out even a step from
        // http to https. Without one, only the step down from https to http is refused, besides
        // invalid addresses and other schemes.
        const bool refused =
            redirects >= maximumRedirects || !target.isValid() || !isAllowedScheme(target) ||
            (sameOriginOnly ? !isSameOrigin(url, target)
                            : (url.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http")));
        if (refused) {
            Outcome outcome;
            outcome.error = redirects >= maximumRedirects
                                ? error(Code::redirectRefused, QNetworkReply::TooManyRedirectsError)
                                : error(Code::redirectRefused, QNetworkReply::InsecureRedirectError);
            return outcome;
        }
        // 307 and 308 repeat the request at the new address; the others, as
        // browsers and Qt do, turn it into a GET without a body.
        const int status = exchange.status();
        // 303 applies to any method, 301 and 302 to POST alone: a PUT answered with 302 is sent
        // again with its body. HEAD stays HEAD, so no body is fetched. Content-Type goes because
        // it described the body that is dropped.
        if (status == 303 || ((status == 301 || status == 302) && method == QLatin1String("POST"))) {
            if (method != QLatin1String("HEAD"))
                method = QStringLiteral("GET");
            body.reset();
            file.reset();
            current.setValue(std::nullopt, QStringLiteral("Content-Type"));
        }
        // The response built in a later round therefore names the address that really answered.
        url = target;
        wireURL = target.toEncoded(QUrl::RemoveFragment);
    }
}
