/*
 * Guards a transaction's state and error with its mutex; the payment and identifier are const and
 * need no lock. setState() replaces both guarded values together, so leaving out the error clears
 * an earlier one.
 */
#include "Platform/Core/PaymentTransaction.h"

PaymentTransaction::PaymentTransaction(Payment payment, QString transactionIdentifier)
    : m_payment(std::move(payment)), m_identifier(std::move(transactionIdentifier))
{}

PaymentTransaction::State PaymentTransaction::transactionState() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

std::optional<StoreError> PaymentTransaction::error() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

void PaymentTransaction::setState(State state, std::optional<StoreError> error)
{
    QMutexLocker lock(&m_mutex);
    m_state = state;
    m_error = std::move(error);
}
