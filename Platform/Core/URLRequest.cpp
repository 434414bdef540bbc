/*
 * Builds a request and keeps its header fields in a list searched linearly without regard to case.
 */
#include "Platform/Core/URLRequest.h"

URLRequest::URLRequest(QUrl url, CachePolicy cachePolicy, std::chrono::milliseconds timeoutInterval)
    : url(std::move(url)), cachePolicy(cachePolicy), timeoutInterval(timeoutInterval)
{}

std::optional<QString> URLRequest::value(const QString &headerField) const
{
    for (const auto &header : m_headers) {
        if (header.first.compare(headerField, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return std::nullopt;
}

void URLRequest::setValue(const std::optional<QString> &value, const QString &headerField)
{
    // An existing field keeps its place and the spelling of its first name: setting "accept" after
    // "Accept" changes only the value. Returning straight after erase() matters, since the
    // iterator is no longer valid.
    for (auto it = m_headers.begin(); it != m_headers.end(); ++it) {
        if (it->first.compare(headerField, Qt::CaseInsensitive) == 0) {
            if (value)
                it->second = *value;
            else
                m_headers.erase(it);
            return;
        }
    }
    if (value)
        m_headers.append({headerField, *value});
}
