#pragma once

#include "Platform/Core/AnyError.h"
#include "Platform/Core/ObservableObjectPublisher.h"
#include "Platform/Core/PaymentQueue.h"
#include "Platform/Core/ProductsRequest.h"
#include "Tepo/Settings/InAppPurchaseProduct.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The tip jar: asks the store for the three tips, buys one and follows the
// payment. A tip is "purchased" only when the store reports a transaction
// as purchased; where the system has no store the products request fails
// and the state says so. The store may call in on any thread; all state is
// read and written on the main thread.
//
// Made with make(), which starts the products request; one per settings
// screen. Registers as the payment queue's observer on the first purchase
// and leaves it when it goes.
class TipJarViewModel : public ProductsRequestDelegate,
                        public PaymentTransactionObserver,
                        public std::enable_shared_from_this<TipJarViewModel> {
public:
    class State {
    public:
        enum class Kind { loaded, purchased, purchasingError, unloaded, loading, cancelled };

        static State loaded(QList<InAppPurchaseProduct> products)
        {
            return {Kind::loaded, std::move(products), {}, {}};
        }
        static State purchased(QString text) { return {Kind::purchased, {}, std::move(text), {}}; }
        static State purchasingError(AnyError error) { return {Kind::purchasingError, {}, {}, std::move(error)}; }
        static State unloaded() { return {Kind::unloaded, {}, {}, {}}; }
        static State loading() { return {Kind::loading, {}, {}, {}}; }
        static State cancelled() { return {Kind::cancelled, {}, {}, {}}; }

        Kind kind;
        QList<InAppPurchaseProduct> products;
        QString text;
        AnyError error;
    };

    static QStringList productIdentifiers()
    {
        return {QStringLiteral("nice_tip"), QStringLiteral("big_tip"), QStringLiteral("huge_tip")};
    }

    // Makes the view model and requests the products.
    static std::shared_ptr<TipJarViewModel> make(PaymentQueue &paymentQueue = PaymentQueue::defaultQueue());
    ~TipJarViewModel() override;

    // Queued to the main queue before each change of products or state, so it
    // arrives after the change.
    ObservableObjectPublisher objectWillChange;
    // Called with the new state after each change of it.
    std::function<void(const State &)> stateChanged = [](const State &) {};

    const State &state() const { return m_state; }
    const QList<InAppPurchaseProduct> &products() const { return m_products; }

    void requestProducts();
    // Does nothing where no payments can be made.
    void purchase(const InAppPurchaseProduct &product);

    // ProductsRequestDelegate, PaymentTransactionObserver: any thread.
    void productsRequest(ProductsRequest &request, const ProductsResponse &response) override;
    void request(ProductsRequest &request, const StoreError &error) override;
    void paymentQueue(PaymentQueue &queue,
                      const QList<std::shared_ptr<PaymentTransaction>> &updatedTransactions) override;

private:
    explicit TipJarViewModel(PaymentQueue &paymentQueue);
    void setState(State state);
    void setProducts(QList<InAppPurchaseProduct> products);
    void announce();
    void onMain(std::function<void(TipJarViewModel &)> work);
    void handle(const QList<std::shared_ptr<PaymentTransaction>> &transactions);

    PaymentQueue &m_paymentQueue;
    State m_state = State::unloaded();
    QList<InAppPurchaseProduct> m_products;
};
