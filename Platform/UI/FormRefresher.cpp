/*
 * Turns change announcements into a single queued refresh: the first one sets the pending flag,
 * later ones return early, and refreshNow() clears it, whether queued or called directly.
 */
#include "Platform/UI/FormRefresher.h"

#include <QSignalBlocker>

#include <memory>
#include <vector>

FormRefresher::FormRefresher(ObservableObjectPublisher &publisher, std::function<void()> refresh, QObject *parent)
    : QObject(parent), m_refresh(std::move(refresh))
{
    QPointer<FormRefresher> self(this);
    m_subscription = publisher.sink([self] {
        if (self)
            self->schedule();
    });
}

void FormRefresher::track(QObject *widget)
{
    m_tracked.append(widget);
}

void FormRefresher::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct refreshNow() in the meantime has cleared the flag, which makes this queued
            // call do nothing.
            if (m_pending)
                refreshNow();
        },
        Qt::QueuedConnection);
}

void FormRefresher::refreshNow()
{
    // Cleared first, so that a change announced during the refresh schedules another one.
    m_pending = false;
    if (!m_refresh)
        return;
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (const auto &widget : m_tracked) {
        if (widget)
            blockers.push_back(std::make_unique<QSignalBlocker>(widget.data()));
    }
    m_refresh();
}
