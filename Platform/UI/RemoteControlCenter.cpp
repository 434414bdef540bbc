/*
 * Keeps a list of receivers, newest last, and passes commands to the last live one. The first
 * receiver puts a player object on the session bus, and losing the last live one takes it off
 * again. Receivers are held by guarded pointers, so one that is destroyed without ending drops out
 * by itself. Status questions from the bus side are answered by the same newest receiver.
 */
#include "Platform/UI/RemoteControlCenter.h"

#include "Platform/UI/MprisPlayerAdaptor.h"
#include "Platform/UI/MprisRootAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

RemoteControlCenter &RemoteControlCenter::shared()
{
    static RemoteControlCenter *center = new RemoteControlCenter;
    return *center;
}

RemoteControlCenter::RemoteControlCenter() = default;

void RemoteControlCenter::prune()
{
    m_receivers.removeIf([](const Receiver &r) { return !r.object; });
}

bool RemoteControlCenter::hasReceiver() const
{
    for (const Receiver &r : m_receivers) {
        if (r.object)
            return true;
    }
    return false;
}

void RemoteControlCenter::beginReceivingRemoteControlEvents(QObject *receiver, Handler handler, StatusProvider status)
{
    if (!receiver)
        return;
    // Removing an earlier entry before appending means a receiver that begins twice is listed
    // once, moves to the end and gets its new handler.
    m_receivers.removeIf([receiver](const Receiver &r) { return r.object == receiver || !r.object; });
    m_receivers.append({receiver, std::move(handler), std::move(status)});
    // The set outlives endReceivingRemoteControlEvents(), so a receiver that ends and begins again
    // still has a single destroyed connection.
    if (!m_watched.contains(receiver)) {
        m_watched.insert(receiver);
        // Guarded pointers are already null when destroyed is emitted, so prune() finds the entry.
        // The captured raw pointer serves as a key and is not dereferenced.
        connect(receiver, &QObject::destroyed, this, [this, receiver] {
            m_watched.remove(receiver);
            prune();
            if (!hasReceiver())
                withdraw();
        });
    }
    publish();
    playbackStatusChanged();
}

void RemoteControlCenter::endReceivingRemoteControlEvents(QObject *receiver)
{
    m_receivers.removeIf([receiver](const Receiver &r) { return r.object == receiver || !r.object; });
    if (!hasReceiver())
        withdraw();
    else
        playbackStatusChanged();
}

void RemoteControlCenter::send(RemoteControlEvent event)
{
    prune();
    if (m_receivers.isEmpty())
        return;
    // A copy, because the handler may begin or end receiving and so change the list while it runs.
    const Receiver receiver = m_receivers.last();
    if (receiver.handler)
        receiver.handler(event);
    playbackStatusChanged();
}

RemoteControlCenter::PlaybackStatus RemoteControlCenter::playbackStatus() const
{
    for (auto it = m_receivers.crbegin(); it != m_receivers.crend(); ++it) {
        if (it->object)
            return it->status ? it->status() : PlaybackStatus::stopped;
    }
    return PlaybackStatus::stopped;
}

void RemoteControlCenter::playbackStatusChanged()
{
    if (!m_busObject)
        return;
    if (auto *player = m_busObject->findChild<MprisPlayerAdaptor *>())
        player->notifyPlaybackStatus();
}

void RemoteControlCenter::publish()
{
    if (m_busObject)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto *object = new QObject(this);
    new MprisRootAdaptor(object);
    new MprisPlayerAdaptor(object, this);
    const QString name =
        QStringLiteral("org.mpris.MediaPlayer2.tepo.instance%1").arg(QCoreApplication::applicationPid());
    // If either registration fails, both are undone and m_busObject stays null, so the next
    // receiver to begin tries again.
    if (!bus.registerObject(mprisObjectPath(), object) || !bus.registerService(name)) {
        bus.unregisterObject(mprisObjectPath());
        delete object;
        return;
    }
    m_busObject = object;
    m_busName = name;
    Q_EMIT busNameChanged();
}

void RemoteControlCenter::withdraw()
{
    if (!m_busObject)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_busName);
    bus.unregisterObject(mprisObjectPath());
    delete m_busObject;
    m_busObject = nullptr;
    m_busName.clear();
    Q_EMIT busNameChanged();
}
