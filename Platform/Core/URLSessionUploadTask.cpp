/*
 * Streams a file from disk as a request's body and reports the fraction sent. The base data task
 * holds the request and runs the completion, while send() opens the file and starts the transfer.
 * Byte counts arrive through the reply's uploadProgress signal and through didSendBodyData(); both
 * turn them into a fraction from 0 to 1 and drop reports without a positive total.
 */
#include "Platform/Core/URLSessionUploadTask.h"

#include "Platform/Core/DispatchQueue.h"

#include <QFile>
#include <QNetworkAccessManager>

#include <algorithm>

std::shared_ptr<URLSessionUploadTask> URLSessionUploadTask::make(URLSession &session, const URLRequest &request,
                                                                 const QString &filePath,
                                                                 ProgressHandler progressHandler,
                                                                 URLSession::CompletionHandler completionHandler)
{
    return std::make_shared<URLSessionUploadTask>(session, request, filePath, std::move(progressHandler),
                                                  std::move(completionHandler));
}

URLSessionUploadTask::URLSessionUploadTask(URLSession &session, URLRequest request, QString filePath,
                                           ProgressHandler progressHandler,
                                           URLSession::CompletionHandler completionHandler)
    : URLSessionDataTask(session, std::move(request), std::move(completionHandler)), m_filePath(std::move(filePath)),
      m_progressHandler(std::move(progressHandler))
{}

QNetworkReply *URLSessionUploadTask::send(QNetworkAccessManager &manager, const QNetworkRequest &request)
{
    const QByteArray verb = originalRequest().httpMethod.toLatin1();
    auto *file = new QFile(m_filePath);
    QNetworkReply *reply = nullptr;
    if (file->open(QIODevice::ReadOnly)) {
        QNetworkRequest wire(request);
        wire.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
        reply = manager.sendCustomRequest(wire, verb, file);
        // The network manager reads the file while the upload runs, so it must live as long as the
        // reply; as the reply's child it is deleted with it.
        file->setParent(reply);
    } else {
        // The server's answer to an empty body tells the caller what became of it.
        delete file;
        reply = manager.sendCustomRequest(request, verb, QByteArray());
    }
    if (m_progressHandler) {
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                         [handler = m_progressHandler, reply](qint64 sent, qint64 total) {
                             // Qt gives a total of -1 when the size is unknown, and 0 would divide
                             // by zero.
                             if (total <= 0 || !reply->isRunning())
                                 return;
                             // 512 of 2048 bytes gives 0.25.
                             handler(std::clamp(double(sent) / double(total), 0.0, 1.0));
                         });
    }
    return reply;
}

void URLSessionUploadTask::didSendBodyData(qint64 sent, qint64 total)
{
    if (!m_progressHandler || total <= 0)
        return;
    const double fraction = std::clamp(double(sent) / double(total), 0.0, 1.0);
    // Keeps the task alive until the posted block has run; this needs a task owned by a
    // shared_ptr, as make() creates it.
    auto self = std::static_pointer_cast<URLSessionUploadTask>(shared_from_this());
    // Posted before the task finishes, so it reaches the main queue before the
    // completion does; nothing is reported once the task was cancelled.
    DispatchQueue::main().async([self, fraction] {
        // Checked when the block runs, so a cancel after posting still silences it.
        if (!self->isCancelled())
            self->m_progressHandler(fraction);
    });
}
