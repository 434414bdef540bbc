#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

// What an HTTP answer said besides its body: the status, the address that
// finally answered (after redirects) and the header fields.
class HTTPURLResponse {
public:
    HTTPURLResponse() = default;
    HTTPURLResponse(QUrl url, int statusCode, QList<std::pair<QByteArray, QByteArray>> headerFields)
        : m_url(std::move(url)), m_statusCode(statusCode), m_headerFields(std::move(headerFields))
    {}

    QUrl url() const { return m_url; }
    int statusCode() const { return m_statusCode; }
    const QList<std::pair<QByteArray, QByteArray>> &allHeaderFields() const { return m_headerFields; }
    // The first field of that name, matched case-insensitively.
    std::optional<QString> value(const QString &headerField) const;

private:
    QUrl m_url;
    int m_statusCode = 0;
    QList<std::pair<QByteArray, QByteArray>> m_headerFields;
};
