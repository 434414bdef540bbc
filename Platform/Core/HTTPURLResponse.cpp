/*
 * Scans the header fields in their stored order and decodes the match as UTF-8; no match gives
 * none.
 */
#include "Platform/Core/HTTPURLResponse.h"

std::optional<QString> HTTPURLResponse::value(const QString &headerField) const
{
    const QByteArray name = headerField.toLatin1();
    for (const auto &field : m_headerFields) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(field.second);
    }
    return std::nullopt;
}
