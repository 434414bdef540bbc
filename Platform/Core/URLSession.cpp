/*
 * Sets up what session tasks share: a network manager, a one-thread pool for handlers and a pool
 * for blocking transfers. A task turns its URLRequest into Qt's form with networkRequest(), sends
 * it through networkAccessManager() or hands a block to transfer(), and reports through deliver().
 * The manager is created on first use and belongs to the application object, not to the session.
 */
#include "Platform/Core/URLSession.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/URLSessionDataTask.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

URLSession::URLSession()
{
    // One thread makes handlers run one at a time in the order they were queued; a second would
    // let them overlap. A slow handler therefore holds up those behind it.
    m_callbackQueue.setMaxThreadCount(1);
    // Each transfer blocks its thread until its answer; posts are few.
    m_transfers.setMaxThreadCount(16);
}

URLSession &URLSession::shared()
{
    static URLSession session;
    return session;
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(const URLRequest &request, CompletionHandler completionHandler)
{
    return std::make_shared<URLSessionDataTask>(*this, request, std::move(completionHandler));
}

QNetworkAccessManager *URLSession::networkAccessManager()
{
    Q_ASSERT(DispatchQueue::isMainThread());
    // m_manager is a QPointer, so it turns null when the application deletes the manager. The
    // check for an instance then keeps a new one from being created without an owner, and callers
    // must be ready for null.
    if (!m_manager && QCoreApplication::instance()) {
        // Owned by the application, so it goes before the event loop does.
        m_manager = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return m_manager;
}

QNetworkRequest URLSession::networkRequest(const URLRequest &request)
{
    QNetworkRequest wire(request.url);
    bool carriesAuthorization = request.sameOriginRedirectsOnly;
    for (const auto &[name, value] : request.allHTTPHeaderFields()) {
        // A null value would make Qt drop the field; an empty one is sent.
        QByteArray bytes = value.toUtf8();
        if (bytes.isNull())
            bytes = QByteArray("");
        wire.setRawHeader(name.toLatin1(), bytes);
        if (name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0)
            carriesAuthorization = true;
    }
    // Without credentials, redirects are followed except from https to http. The same-origin
    // policy applies when either the flag is set or an "Authorization" field is present, whatever
    // its case.
    wire.setAttribute(QNetworkRequest::RedirectPolicyAttribute, carriesAuthorization
                                                                    ? QNetworkRequest::SameOriginRedirectPolicy
                                                                    : QNetworkRequest::NoLessSafeRedirectPolicy);
    wire.setTransferTimeout(int(request.timeoutInterval.count()));

    QNetworkRequest::CacheLoadControl cache = QNetworkRequest::PreferNetwork;
    switch (request.cachePolicy) {
    case URLRequest::CachePolicy::useProtocolCachePolicy:
        cache = QNetworkRequest::PreferNetwork;
        break;
    case URLRequest::CachePolicy::reloadIgnoringLocalCacheData:
        cache = QNetworkRequest::AlwaysNetwork;
        break;
    case URLRequest::CachePolicy::returnCacheDataElseLoad:
        cache = QNetworkRequest::PreferCache;
        break;
    case URLRequest::CachePolicy::returnCacheDataDontLoad:
        cache = QNetworkRequest::AlwaysCache;
        break;
    }
    wire.setAttribute(QNetworkRequest::CacheLoadControlAttribute, cache);
    return wire;
}

void URLSession::deliver(std::function<void()> block)
{
    m_callbackQueue.start(std::move(block));
}

void URLSession::transfer(std::function<void()> block)
{
    // At most 16 transfers run at once; a seventeenth waits in the pool until a thread is free.
    m_transfers.start(std::move(block));
}
