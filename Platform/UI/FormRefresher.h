#pragma once

#include "Platform/Core/ObservableObjectPublisher.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// Binds widgets to an observable model. The model announces a change before
// making it; each announcement schedules one refresh on a queued call,
// however many come before it runs, so the refresh reads the values as
// changed. While it runs the tracked widgets' signals are blocked, so
// setting a field or a toggle from the model is never taken for a person's
// edit and written back. Main thread only; ends with its parent.
class FormRefresher : public QObject {
    Q_OBJECT
public:
    FormRefresher(ObservableObjectPublisher &publisher, std::function<void()> refresh, QObject *parent);

    // Widgets whose signals are blocked while the refresh runs.
    void track(QObject *widget);
    bool isRefreshPending() const { return m_pending; }
    // Runs the refresh now (for the first fill).
    void refreshNow();

private:
    void schedule();

    std::function<void()> m_refresh;
    ObservableObjectPublisher::Subscription m_subscription;
    QList<QPointer<QObject>> m_tracked;
    bool m_pending = false;
};
