#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// A view that a table or collection view shows for one row or item at a
// time and hands to the next one when it scrolls out of sight. A cell
// keeps nothing of its last row: a subclass clears what its configuration
// set in prepareForReuse(), which runs just before a used cell is handed out
// again (a new cell does not get it).
class ReusableView : public QWidget {
    Q_OBJECT
public:
    explicit ReusableView(QWidget *parent = nullptr) : QWidget(parent) {}

    // The identifier it was dequeued under; empty until then.
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    virtual void prepareForReuse() {}

private:
    friend class ReusePool;
    QString m_reuseIdentifier;
};

// The registered factories and the idle views of one table or collection
// view. Idle views stay hidden children of the viewport, so they go with it.
class ReusePool {
public:
    using Factory = std::function<ReusableView *()>;

    explicit ReusePool(QWidget *owner) : m_owner(owner) {}
    ~ReusePool();

    void registerFactory(const QString &identifier, Factory factory);
    bool isRegistered(const QString &identifier) const { return m_factories.contains(identifier); }
    // An idle view (prepared for reuse) or a new one; null when nothing is
    // registered under `identifier` or the factory made nothing.
    ReusableView *dequeue(const QString &identifier);
    // Takes a view back, hidden, for a later dequeue under its identifier.
    void enqueue(ReusableView *view);
    // Forgets a view that is being deleted elsewhere.
    void remove(ReusableView *view);
    int createdCount() const { return m_created; }
    int idleCount() const;

private:
    QWidget *m_owner;
    QHash<QString, Factory> m_factories;
    // Guarded: a view deleted elsewhere drops out instead of dangling.
    QHash<QString, QList<QPointer<ReusableView>>> m_idle;
    int m_created = 0;
};
