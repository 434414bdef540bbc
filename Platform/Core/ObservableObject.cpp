/*
 * Turns a burst of change announcements into one queued refresh, using a flag shared by the
 * connection and the queued call.
 */
#include "Platform/Core/ObservableObject.h"

#include <QPointer>

#include <memory>

void ObservableObject::observe(ObservableObject *model, QObject *receiver, std::function<void()> refresh)
{
    auto pending = std::make_shared<bool>(false);
    QObject::connect(model, &ObservableObject::objectWillChange, receiver, [receiver, pending, refresh] {
        if (*pending)
            return;
        *pending = true;
        QMetaObject::invokeMethod(
            receiver,
            [pending, refresh] {
                *pending = false;
                // The flag is already cleared, so a change announced during the refresh queues
                // another.
                refresh();
            },
            Qt::QueuedConnection);
    });
}
