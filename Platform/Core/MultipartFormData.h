#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A multipart/form-data body (RFC 7578) of file parts, written to a temporary
// file so that a large body is never held in memory twice. May be built and
// written on any thread.
class MultipartFormData {
public:
    // A random boundary that no part's content can be confused with.
    MultipartFormData();

    // The header value for the request: "multipart/form-data; boundary=...".
    QByteArray contentType() const;
    QByteArray boundary() const { return m_boundary; }

    // One part: `name` and `fileName` go into its Content-Disposition (quotes,
    // carriage returns and line feeds percent-encoded), `mimeType` into its
    // Content-Type.
    void append(QByteArray data, const QString &name, const QString &fileName, const QString &mimeType);

    // Writes the whole body to a new file in the temporary folder and gives
    // its path; the caller removes the file. None when it cannot be written
    // (nothing is left behind then).
    std::optional<QString> writeToTemporaryFile() const;

private:
    struct Part {
        QByteArray headers;
        QByteArray data;
    };
    QByteArray m_boundary;
    QList<Part> m_parts;
};
