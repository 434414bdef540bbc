#pragma once

#include "Platform/Core/Payment.h"
#include "Platform/Core/PaymentTransaction.h"

#include <QList>
#include <QMutex>

#include <memory>

class PaymentQueue;

// Told of transactions that changed, on whatever thread the store reports.
class PaymentTransactionObserver {
public:
    virtual ~PaymentTransactionObserver() = default;
    virtual void paymentQueue(PaymentQueue &queue,
                              const QList<std::shared_ptr<PaymentTransaction>> &updatedTransactions) = 0;
};

// The store's queue of payments. Transactions stay in the queue until they
// are finished: one that changes while nobody observes is handed to the next
// observer added, so no purchase is lost between two screens. Observers are
// held weakly. Safe to use from any thread.
class PaymentQueue {
public:
    static PaymentQueue &defaultQueue();
    // Whether this system can make payments at all.
    static bool canMakePayments();

    void addTransactionObserver(const std::shared_ptr<PaymentTransactionObserver> &observer);
    void removeTransactionObserver(const PaymentTransactionObserver *observer);
    bool hasTransactionObserver(const PaymentTransactionObserver *observer) const;
    // Starts a transaction for the payment and hands it to the store.
    void add(const Payment &payment);
    void finishTransaction(const std::shared_ptr<PaymentTransaction> &transaction);
    // The unfinished transactions, oldest first.
    QList<std::shared_ptr<PaymentTransaction>> transactions() const;

    // For back-ends: these transactions changed state.
    void updatedTransactions(const QList<std::shared_ptr<PaymentTransaction>> &transactions);

    // For tests: forgets every observer and transaction.
    void reset();

private:
    QList<std::shared_ptr<PaymentTransactionObserver>> liveObservers() const;

    mutable QMutex m_mutex;
    QList<std::weak_ptr<PaymentTransactionObserver>> m_observers;
    QList<const PaymentTransactionObserver *> m_observerKeys;
    QList<std::shared_ptr<PaymentTransaction>> m_transactions;
    int m_nextIdentifier = 1;
};
