/*
 * Keeps weak references to receivers owned by their subscription tokens.
 */
#include "Platform/Core/ObservableObjectPublisher.h"

ObservableObjectPublisher::Subscription ObservableObjectPublisher::sink(std::function<void()> receiver)
{
    auto held = std::make_shared<std::function<void()>>(std::move(receiver));
    m_receivers.append(held);
    return held;
}

void ObservableObjectPublisher::send()
{
    // A receiver may subscribe or unsubscribe while it runs.
    const auto receivers = m_receivers;
    // Prunes the member list only; the loop walks the copy, so a receiver added during this send
    // first runs at the next one.
    m_receivers.removeIf([](const std::weak_ptr<std::function<void()>> &weak) { return weak.expired(); });
    for (const auto &weak : receivers) {
        if (auto receiver = weak.lock())
            (*receiver)();
    }
}
