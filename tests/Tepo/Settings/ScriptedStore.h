#pragma once

#include "Platform/Core/PaymentQueue.h"
#include "Platform/Core/StoreBackend.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <functional>
#include <memory>
#include <thread>

// A store that answers as the test scripts it, always from a thread of its
// own, as the real service may.
class ScriptedStore final : public StoreBackend {
public:
    bool payments = true;
    std::function<void(const QSet<QString> &, ProductsCompletion)> onProducts;
    // The transactions handed in, for the test to move on with settle().
    QList<std::shared_ptr<PaymentTransaction>> added;
    QMutex mutex;

    bool canMakePayments() override { return payments; }
    void startProductsRequest(const QSet<QString> &identifiers, ProductsCompletion completion) override
    {
        auto script = onProducts;
        std::thread([script, identifiers, completion] {
            if (script)
                script(identifiers, completion);
        }).detach();
    }
    void addPayment(const std::shared_ptr<PaymentTransaction> &transaction, PaymentQueue &) override
    {
        QMutexLocker lock(&mutex);
        added.append(transaction);
    }

    // Reports a batch from another thread and waits until it was handed over.
    static void report(PaymentQueue &queue, const QList<std::shared_ptr<PaymentTransaction>> &batch)
    {
        std::thread([&queue, batch] { queue.updatedTransactions(batch); }).join();
    }

    static ProductsResponse answer(const QList<std::pair<QString, double>> &products)
    {
        ProductsResponse response;
        for (const auto &[identifier, price] : products)
            response.products.append({identifier, identifier + QStringLiteral(" title"), QString(), price,
                                      QLocale(QLocale::English, QLocale::UnitedStates)});
        return response;
    }
};
