#pragma once

#include "Platform/Core/PaymentTransaction.h"
#include "Platform/Core/ProductsRequest.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PaymentQueue;

// Where products requests and payments go. This system has no store: the
// default back-end refuses products requests with StoreError::unavailable()
// and cannot make payments, so nothing is ever reported as bought. Tests
// install a scripted back-end.
class StoreBackend {
public:
    using ProductsCompletion =
        std::function<void(const std::optional<ProductsResponse> &response, const std::optional<StoreError> &error)>;

    virtual ~StoreBackend() = default;

    virtual bool canMakePayments() = 0;
    // Answers once, from any thread.
    virtual void startProductsRequest(const QSet<QString> &productIdentifiers, ProductsCompletion completion) = 0;
    // Moves the transaction on and reports it through
    // queue.updatedTransactions(), from any thread.
    virtual void addPayment(const std::shared_ptr<PaymentTransaction> &transaction, PaymentQueue &queue) = 0;

    static std::shared_ptr<StoreBackend> current();
    // Test hook; none goes back to the default.
    static void setCurrent(std::shared_ptr<StoreBackend> backend);
    static std::shared_ptr<StoreBackend> makeUnavailable();
};
