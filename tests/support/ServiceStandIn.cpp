/*
 * Runs the Python service as a child process and talks to it over blocking HTTP. The constructor
 * passes port 0 and learns the real port from a file in the object's temporary folder. The URLs
 * are built from that port, so a start that yields none leaves nothing to talk to. Log queries and
 * control calls go through TestHttp::send(), which waits for the reply.
 */
#include "tests/support/ServiceStandIn.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>

ServiceStandIn::ServiceStandIn(const Options &options)
{
    const QString serviceDir = TestEnvironment::sharedDir() + QStringLiteral("/service");
    const QString portFile = m_dir.path() + QStringLiteral("/port");
    QStringList arguments{serviceDir + QStringLiteral("/tepo-service.py"),
                          QStringLiteral("--port"),
                          QStringLiteral("0"),
                          QStringLiteral("--data"),
                          options.dataDir.isEmpty() ? serviceDir + QStringLiteral("/data") : options.dataDir,
                          QStringLiteral("--port-file"),
                          portFile};
    for (const QString &token : options.tokens)
        arguments << QStringLiteral("--token") << token;
    arguments << options.extraArguments;

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The stand-in ends with the test program, also when that aborts: an
    // orphan would keep the test's output open and stall CTest.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process->waitForStarted(10000))
        return;
    // Up to 200 tries 50 ms apart, about 10 seconds. A missing, empty or unparsable file counts as
    // port 0 and is read again; if that never changes, isRunning() stays false.
    for (int i = 0; i < 200 && m_port == 0; ++i) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly))
            m_port = file.readAll().trimmed().toInt();
        if (m_port == 0)
            QThread::msleep(50);
    }
}

ServiceStandIn::~ServiceStandIn()
{
    // SIGTERM gets 5 seconds before SIGKILL. The last wait lets the child end before the members
    // go: m_process first, then m_dir with the port file.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(2000);
    }
}

QUrl ServiceStandIn::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl ServiceStandIn::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl().toString() + pathAndQuery);
}

QJsonArray ServiceStandIn::requests(const QString &pathPrefix) const
{
    QUrl address = url(QStringLiteral("/__requests"));
    if (!pathPrefix.isEmpty()) {
        QUrlQuery query;
        // addQueryItem() expects encoded text, so a '&' or '%' in the prefix must be encoded
        // beforehand: "/a&b" goes in as "%2Fa%26b".
        query.addQueryItem(QStringLiteral("path"), QString::fromUtf8(QUrl::toPercentEncoding(pathPrefix)));
        address.setQuery(query);
    }
    return QJsonDocument::fromJson(TestHttp::send("GET", address).body).array();
}

bool ServiceStandIn::hasAnswered(const QString &pathPrefix) const
{
    const QJsonArray logged = requests(pathPrefix);
    // all_of() is true for an empty list, so without the first check a request not yet logged
    // would count as answered. A null status marks one still pending.
    return !logged.isEmpty() && std::all_of(logged.begin(), logged.end(), [](const QJsonValue &entry) {
        const QJsonObject request = entry.toObject();
        return !request.value(QStringLiteral("status")).isNull() || request.value(QStringLiteral("dropped")).toBool();
    });
}

void ServiceStandIn::clearRequests() const
{
    TestHttp::send("DELETE", url(QStringLiteral("/__requests")));
}

QJsonDocument ServiceStandIn::control(const QString &name, const QUrlQuery &parameters) const
{
    QUrl address = url(QStringLiteral("/__control/") + name);
    address.setQuery(parameters);
    return QJsonDocument::fromJson(TestHttp::send("POST", address).body);
}

void ServiceStandIn::reset() const
{
    control(QStringLiteral("reset"));
}

namespace TestHttp {

Reply send(const QByteArray &method, const QUrl &url, const QByteArray &body,
           const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value. A time-out
    // is recorded as a failure and the code goes on, giving status 0.
    EXPECT_TRUE(runUntil([&] { return reply->isFinished(); }, 30000))
        << method.constData() << " " << url.toString().toStdString();
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return result;
}

} // namespace TestHttp
