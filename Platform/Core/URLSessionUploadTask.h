#pragma once

#include "Platform/Core/URLSessionDataTask.h"

#include <QString>

#include <functional>
#include <memory>

// A task that sends the contents of a file as the request's body and reports
// how much of it has gone out. Progress is reported on the main thread as a
// fraction from 0 to 1, only while the task runs; the completion is that of a
// data task (the session's callback queue, once, also after `cancel()`).
class URLSessionUploadTask : public URLSessionDataTask {
public:
    using ProgressHandler = std::function<void(double fractionCompleted)>;

    // The file must stay in place until the completion has run; the request's
    // own body, if any, is not sent.
    static std::shared_ptr<URLSessionUploadTask> make(URLSession &session, const URLRequest &request,
                                                      const QString &filePath, ProgressHandler progressHandler,
                                                      URLSession::CompletionHandler completionHandler);

    URLSessionUploadTask(URLSession &session, URLRequest request, QString filePath, ProgressHandler progressHandler,
                         URLSession::CompletionHandler completionHandler);

protected:
    QNetworkReply *send(QNetworkAccessManager &manager, const QNetworkRequest &request) override;
    std::optional<QString> bodyFilePath() const override { return m_filePath; }
    void didSendBodyData(qint64 sent, qint64 total) override;

private:
    QString m_filePath;
    ProgressHandler m_progressHandler;
};
