#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

// A description of one HTTP request: address, method, headers, optional body,
// cache policy and timeout. A plain value; nothing is sent until a session
// task runs it.
class URLRequest {
public:
    enum class CachePolicy {
        useProtocolCachePolicy,
        reloadIgnoringLocalCacheData,
        returnCacheDataElseLoad,
        returnCacheDataDontLoad
    };
    static constexpr std::chrono::milliseconds defaultTimeoutInterval{60000};
    static constexpr qint64 defaultMaximumBodySize = 32 * 1024 * 1024;

    URLRequest() = default;
    explicit URLRequest(QUrl url, CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy,
                        std::chrono::milliseconds timeoutInterval = defaultTimeoutInterval);

    QUrl url;
    QString httpMethod = QStringLiteral("GET");
    std::optional<QByteArray> httpBody;
    CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy;
    // The longest wait for the next bytes of the answer.
    std::chrono::milliseconds timeoutInterval = defaultTimeoutInterval;
    // For a request whose body carries a secret (a password): follow
    // redirects only within its own scheme, host and port, as a request with
    // "Authorization" always does.
    bool sameOriginRedirectsOnly = false;
    // A longer answer is abandoned (URLError::Code::dataLengthExceedsMaximum).
    qint64 maximumBodySize = defaultMaximumBodySize;
    // The address exactly as it goes on the wire, for one that QUrl cannot
    // hold: QUrl decodes "%2E" to ".", so an encoded path segment ".." would
    // become a step up to another endpoint. `url` is then the same address as
    // QUrl reads it, for everything but sending.
    std::optional<QByteArray> wireURL;

    // Header fields match case-insensitively; each name appears at most once.
    std::optional<QString> value(const QString &headerField) const;
    // Replaces the field; none removes it.
    void setValue(const std::optional<QString> &value, const QString &headerField);
    const QList<std::pair<QString, QString>> &allHTTPHeaderFields() const { return m_headers; }

private:
    QList<std::pair<QString, QString>> m_headers;
};
