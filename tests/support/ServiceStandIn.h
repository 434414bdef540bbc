#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

// The service's stand-in (shared/service/tepo-service.py) on a free port of
// 127.0.0.1, for the life of the object.
class ServiceStandIn {
public:
    struct Options {
        QStringList tokens{QStringLiteral("T1")};
        QStringList extraArguments;
        QString dataDir; // empty: the stand-in's own fixtures
    };
    ServiceStandIn() : ServiceStandIn(Options{}) {}
    explicit ServiceStandIn(const Options &options);
    ~ServiceStandIn();
    ServiceStandIn(const ServiceStandIn &) = delete;
    ServiceStandIn &operator=(const ServiceStandIn &) = delete;

    bool isRunning() const { return m_port != 0; }
    int port() const { return m_port; }
    QUrl baseUrl() const;
    QUrl url(const QString &pathAndQuery) const;

    // The request log, oldest first (`GET /__requests`), with optional filters.
    QJsonArray requests(const QString &pathPrefix = {}) const;
    void clearRequests() const;
    // True once a request under `pathPrefix` is logged and every one logged
    // there has been answered or dropped: a delayed answer that is still to
    // come holds it false. Wait on it before checking that nothing follows.
    bool hasAnswered(const QString &pathPrefix) const;
    // `POST /__control/NAME` with the parameters in the query.
    QJsonDocument control(const QString &name, const QUrlQuery &parameters = {}) const;
    void reset() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

// Blocking HTTP for test set-up and inspection, outside the code under test.
namespace TestHttp {
struct Reply {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};
Reply send(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
           const QList<QPair<QByteArray, QByteArray>> &headers = {});
} // namespace TestHttp
