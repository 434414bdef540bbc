/*
 * Collects parts as ready-made header bytes plus data, then writes them between boundary lines
 * into a temporary file. The boundary is fixed at construction, so contentType() and the written
 * body agree whatever the order of calls.
 */
#include "Platform/Core/MultipartFormData.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryFile>

namespace {

QByteArray dispositionValue(const QString &text)
{
    QByteArray value = text.toUtf8();
    // The percent sign goes first, or it would escape the other escapes: a"b becomes a%22b, not
    // a%2522b.
    value.replace('%', "%25").replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return value;
}

} // namespace

MultipartFormData::MultipartFormData()
{
    const quint64 high = QRandomGenerator::system()->generate64();
    const quint64 low = QRandomGenerator::system()->generate64();
    // Two 64-bit numbers give at most 32 hex digits, so with the 14-character prefix the boundary
    // stays within the 70 characters MIME allows.
    m_boundary = "tepo.boundary." + QByteArray::number(high, 16) + QByteArray::number(low, 16);
}

QByteArray MultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

void MultipartFormData::append(QByteArray data, const QString &name, const QString &fileName, const QString &mimeType)
{
    QByteArray headers = "Content-Disposition: form-data; name=\"" + dispositionValue(name) + "\"; filename=\"" +
                         dispositionValue(fileName) + "\"\r\n";
    QByteArray type = mimeType.toUtf8();
    // A line break here would end the header early and start another one.
    type.replace('\r', "").replace('\n', "");
    headers += "Content-Type: " + type + "\r\n";
    m_parts.append(Part{headers, std::move(data)});
}

std::optional<QString> MultipartFormData::writeToTemporaryFile() const
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tepo-upload-XXXXXX"));
    if (!file.open())
        return std::nullopt;
    bool written = true;
    for (const Part &part : m_parts) {
        const QByteArray head = "--" + m_boundary + "\r\n" + part.headers + "\r\n";
        // Once one write falls short, the && chain skips all later ones.
        written = written && file.write(head) == head.size() && file.write(part.data) == part.data.size() &&
                  file.write("\r\n") == 2;
    }
    const QByteArray tail = "--" + m_boundary + "--\r\n";
    // Flushing brings out errors that buffered writes have not shown yet, while the file can still
    // be dropped.
    written = written && file.write(tail) == tail.size() && file.flush();
    if (!written)
        return std::nullopt; // the file object removes what was written
    file.setAutoRemove(false);
    return file.fileName();
}
