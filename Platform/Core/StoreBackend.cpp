/*
 * Keeps one process-wide back-end in a slot that starts empty: current() fills it with an
 * UnavailableStore on first use, and setCurrent() swaps it. backendMutex guards the slot in both.
 * UnavailableStore answers through the global dispatch queue instead of inside the call.
 */
#include "Platform/Core/StoreBackend.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/PaymentQueue.h"

#include <QMutex>

namespace {

class UnavailableStore final : public StoreBackend {
public:
    bool canMakePayments() override { return false; }
    void startProductsRequest(const QSet<QString> &, ProductsCompletion completion) override
    {
        DispatchQueue::global().async([completion] { completion(std::nullopt, StoreError::unavailable()); });
    }
    void addPayment(const std::shared_ptr<PaymentTransaction> &transaction, PaymentQueue &queue) override
    {
        // Reached only by a caller that did not ask canMakePayments(): the
        // payment fails, it never goes through.
        transaction->setState(PaymentTransaction::State::failed, StoreError::unavailable());
        DispatchQueue::global().async([transaction, &queue] { queue.updatedTransactions({transaction}); });
    }
};

QMutex backendMutex;

std::shared_ptr<StoreBackend> &installed()
{
    static std::shared_ptr<StoreBackend> backend;
    return backend;
}

} // namespace

// Hands out a shared pointer copied under the lock, so a back-end replaced by setCurrent() lives
// on until its last user lets go.
std::shared_ptr<StoreBackend> StoreBackend::current()
{
    QMutexLocker lock(&backendMutex);
    if (!installed())
        installed() = makeUnavailable();
    return installed();
}

void StoreBackend::setCurrent(std::shared_ptr<StoreBackend> backend)
{
    QMutexLocker lock(&backendMutex);
    // A null pointer empties the slot, and the next current() then creates a fresh default.
    installed() = std::move(backend);
}

std::shared_ptr<StoreBackend> StoreBackend::makeUnavailable()
{
    return std::make_shared<UnavailableStore>();
}
