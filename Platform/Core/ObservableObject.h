#pragma once

#include <QObject>

// A model that views observe: it emits objectWillChange() before each change
// it makes, so a view that wants the new values refreshes on a queued call
// (ObservableObject::observe does that for it).
class ObservableObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Calls `refresh` on the receiver's thread after every announced change,
    // once the change has been made (queued); several announcements in one
    // turn of the event loop give one refresh. The connection goes with the
    // receiver.
    static void observe(ObservableObject *model, QObject *receiver, std::function<void()> refresh);

Q_SIGNALS:
    void objectWillChange();
};
