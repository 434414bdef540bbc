#pragma once

#include "Platform/Core/Payment.h"
#include "Platform/Core/StoreError.h"

#include <QMutex>
#include <QString>

#include <optional>

// One payment on its way through the store. The back-end moves its state,
// possibly on another thread; readers get a consistent snapshot.
class PaymentTransaction {
public:
    enum class State { purchasing = 0, purchased = 1, failed = 2, restored = 3, deferred = 4 };

    PaymentTransaction(Payment payment, QString transactionIdentifier);

    const Payment &payment() const { return m_payment; }
    const QString &transactionIdentifier() const { return m_identifier; }
    State transactionState() const;
    // Set for failed transactions when the store said why.
    std::optional<StoreError> error() const;

    // For back-ends.
    void setState(State state, std::optional<StoreError> error = std::nullopt);

private:
    const Payment m_payment;
    const QString m_identifier;
    mutable QMutex m_mutex;
    State m_state = State::purchasing;
    std::optional<StoreError> m_error;
};
