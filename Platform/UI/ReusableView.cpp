/*
 * Hands out views by identifier, reusing an idle one before asking the factory for another. A new
 * view gets its identifier and owner here, and enqueue() later files it under that identifier. A
 * view from dequeue() is not shown here, so a reused one is still hidden.
 */
#include "Platform/UI/ReusableView.h"

ReusePool::~ReusePool() = default;

void ReusePool::registerFactory(const QString &identifier, Factory factory)
{
    m_factories.insert(identifier, std::move(factory));
}

ReusableView *ReusePool::dequeue(const QString &identifier)
{
    auto idle = m_idle.find(identifier);
    while (idle != m_idle.end() && !idle->isEmpty()) {
        ReusableView *view = idle->takeLast();
        // Its view was deleted elsewhere; the entry is already taken off, so the loop moves on.
        if (!view)
            continue;
        view->prepareForReuse();
        return view;
    }
    const auto factory = m_factories.constFind(identifier);
    if (factory == m_factories.constEnd() || !*factory)
        return nullptr;
    ReusableView *view = (*factory)();
    if (!view)
        return nullptr;
    ++m_created;
    view->m_reuseIdentifier = identifier;
    view->setParent(m_owner);
    return view;
}

void ReusePool::enqueue(ReusableView *view)
{
    if (!view)
        return;
    view->hide();
    auto &idle = m_idle[view->reuseIdentifier()];
    idle.removeAll(nullptr);
    // A view listed twice could be handed to two rows at once.
    if (!idle.contains(view))
        idle.append(view);
}

void ReusePool::remove(ReusableView *view)
{
    for (auto &idle : m_idle)
        idle.removeAll(QPointer<ReusableView>(view));
}

int ReusePool::idleCount() const
{
    int count = 0;
    for (const auto &idle : m_idle) {
        for (const auto &view : idle)
            count += view ? 1 : 0;
    }
    return count;
}
