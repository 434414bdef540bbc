/*
 * Keeps the unfinished transactions and the weakly held observers under one mutex, and passes
 * payments to the current StoreBackend. add() queues a transaction before the back-end sees it,
 * the back-end reports changes through updatedTransactions(), and finishTransaction() takes the
 * transaction out. Observers and the back-end are called with the mutex released, because it is
 * not recursive and they may call back into the queue.
 */
#include "Platform/Core/PaymentQueue.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/StoreBackend.h"

PaymentQueue &PaymentQueue::defaultQueue()
{
    static PaymentQueue queue;
    return queue;
}

bool PaymentQueue::canMakePayments()
{
    return StoreBackend::current()->canMakePayments();
}

void PaymentQueue::addTransactionObserver(const std::shared_ptr<PaymentTransactionObserver> &observer)
{
    if (!observer)
        return;
    QList<std::shared_ptr<PaymentTransaction>> pending;
    {
        QMutexLocker lock(&m_mutex);
        if (m_observerKeys.contains(observer.get()))
            return;
        // Both lists change together: index i of each belongs to the same observer. The raw
        // pointer is only compared, so an observer can be looked up without locking its weak
        // pointer.
        m_observers.append(observer);
        m_observerKeys.append(observer.get());
        pending = m_transactions;
    }
    if (pending.isEmpty())
        return;
    // What is still unfinished reaches the new observer as the store would
    // report it: later, from the store's side.
    std::weak_ptr<PaymentTransactionObserver> weakObserver = observer;
    DispatchQueue::global().async([this, weakObserver, pending] {
        if (std::shared_ptr<PaymentTransactionObserver> live = weakObserver.lock())
            live->paymentQueue(*this, pending);
    });
}

void PaymentQueue::removeTransactionObserver(const PaymentTransactionObserver *observer)
{
    QMutexLocker lock(&m_mutex);
    const qsizetype index = m_observerKeys.indexOf(observer);
    if (index < 0)
        return;
    m_observerKeys.removeAt(index);
    m_observers.removeAt(index);
}

bool PaymentQueue::hasTransactionObserver(const PaymentTransactionObserver *observer) const
{
    QMutexLocker lock(&m_mutex);
    return m_observerKeys.contains(observer);
}

void PaymentQueue::add(const Payment &payment)
{
    std::shared_ptr<PaymentTransaction> transaction;
    {
        QMutexLocker lock(&m_mutex);
        // The number is taken under the mutex, so two threads cannot get the same one: the first
        // transaction is "1", the next "2". reset() does not start the count again.
        transaction = std::make_shared<PaymentTransaction>(payment, QString::number(m_nextIdentifier++));
        m_transactions.append(transaction);
    }
    StoreBackend::current()->addPayment(transaction, *this);
}

void PaymentQueue::finishTransaction(const std::shared_ptr<PaymentTransaction> &transaction)
{
    QMutexLocker lock(&m_mutex);
    m_transactions.removeAll(transaction);
}

QList<std::shared_ptr<PaymentTransaction>> PaymentQueue::transactions() const
{
    QMutexLocker lock(&m_mutex);
    return m_transactions;
}

void PaymentQueue::updatedTransactions(const QList<std::shared_ptr<PaymentTransaction>> &transactions)
{
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &transaction : transactions) {
            // Compared by pointer. A transaction that did not come from add() joins the queue here
            // and stays until it is finished.
            if (!m_transactions.contains(transaction))
                m_transactions.append(transaction);
        }
    }
    // The strong pointers keep each observer alive during its call, even if it is removed
    // meanwhile.
    for (const auto &observer : liveObservers())
        observer->paymentQueue(*this, transactions);
}

void PaymentQueue::reset()
{
    QMutexLocker lock(&m_mutex);
    m_observers.clear();
    m_observerKeys.clear();
    m_transactions.clear();
}

QList<std::shared_ptr<PaymentTransactionObserver>> PaymentQueue::liveObservers() const
{
    QMutexLocker lock(&m_mutex);
    QList<std::shared_ptr<PaymentTransactionObserver>> live;
    for (const auto &weak : m_observers) {
        if (auto observer = weak.lock())
            live.append(observer);
    }
    return live;
}
