/*
 * Requests the products, submits payments and turns the store's answers into a state on the main
 * thread. Answers pass through onMain(), which queues the work and drops it if the model is gone
 * by then. The work ends in setProducts() and setState(), which store the value and queue an
 * announcement. Products and state are kept apart, so a later payment state does not clear the
 * products.
 */
#include "Tepo/Settings/TipJarViewModel.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/StringTable.h"
#include "TepoKit/Network/PurchaseError.h"

#include <QSet>

#include <algorithm>

std::shared_ptr<TipJarViewModel> TipJarViewModel::make(PaymentQueue &paymentQueue)
{
    // The constructor is private, so std::make_shared cannot be used. The request starts only once
    // the shared_ptr exists, because weak_from_this() would be empty inside the constructor.
    std::shared_ptr<TipJarViewModel> viewModel(new TipJarViewModel(paymentQueue));
    viewModel->requestProducts();
    return viewModel;
}

TipJarViewModel::TipJarViewModel(PaymentQueue &paymentQueue) : m_paymentQueue(paymentQueue) {}

TipJarViewModel::~TipJarViewModel()
{
    // Passes the plain pointer, since shared_from_this() throws during destruction.
    m_paymentQueue.removeTransactionObserver(this);
}

void TipJarViewModel::requestProducts()
{
    const QStringList identifiers = productIdentifiers();
    auto request = std::make_shared<ProductsRequest>(QSet<QString>(identifiers.begin(), identifiers.end()));
    request->setDelegate(weak_from_this());
    request->start();
    // An answer to the request is queued by onMain(), so even one that comes before this line is
    // applied after it and is not overwritten by loading.
    setState(State::loading());
}

void TipJarViewModel::purchase(const InAppPurchaseProduct &product)
{
    if (!PaymentQueue::canMakePayments())
        return;
    // Registered before the payment is added, so its first update finds an observer. The check
    // keeps a second purchase from registering again.
    if (!m_paymentQueue.hasTransactionObserver(this))
        m_paymentQueue.addTransactionObserver(shared_from_this());
    m_paymentQueue.add(Payment{product.product});
}

void TipJarViewModel::productsRequest(ProductsRequest &, const ProductsResponse &response)
{
    // Copied, because the response is only a reference and the work runs later.
    const QList<StoreProduct> storeProducts = response.products;
    onMain([storeProducts](TipJarViewModel &self) {
        QList<InAppPurchaseProduct> products;
        for (const StoreProduct &product : storeProducts)
            products.append(InAppPurchaseProduct::from(product));
        // Compares the store product's price, not the text on the card. Equal prices keep the
        // order of the response: 5, 2, 5 becomes 2, 5, 5 with the two fives in their old order.
        std::stable_sort(products.begin(), products.end(),
                         [](const InAppPurchaseProduct &a, const InAppPurchaseProduct &b) {
                             return a.product.price < b.product.price;
                         });
        // Products go first, so stateChanged already finds the new list in products().
        self.setProducts(products);
        self.setState(State::loaded(products));
    });
}

void TipJarViewModel::request(ProductsRequest &, const StoreError &error)
{
    onMain([error](TipJarViewModel &self) { self.setState(State::purchasingError(error)); });
}

void TipJarViewModel::paymentQueue(PaymentQueue &,
                                   const QList<std::shared_ptr<PaymentTransaction>> &updatedTransactions)
{
    onMain([updatedTransactions](TipJarViewModel &self) { self.handle(updatedTransactions); });
}

void TipJarViewModel::handle(const QList<std::shared_ptr<PaymentTransaction>> &transactions)
{
    using TransactionState = PaymentTransaction::State;
    // Each transaction can replace the state, so the last one that sets it wins: a purchased one
    // followed by a failed one ends in the error state.
    for (const auto &transaction : transactions) {
        switch (transaction->transactionState()) {
        case TransactionState::purchasing:
        case TransactionState::deferred:
            setState(State::loading());
            break;
        case TransactionState::purchased:
            setState(
                State::purchased(StringTable::mainTable().text(QStringLiteral("IN-APP-PURCHASE-STATE-PURCHASED"))));
            m_paymentQueue.finishTransaction(transaction);
            break;
        case TransactionState::failed: {
            const std::optional<StoreError> error = transaction->error();
            // A cancelled payment gets a state of its own and is not shown as an error. A failure
            // without an error takes the other branch.
            if (error && error->code == StoreError::Code::paymentCancelled)
                setState(State::cancelled());
            else
                setState(State::purchasingError(PurchaseError::paymentError));
            m_paymentQueue.finishTransaction(transaction);
            break;
        }
        // Finished like the others, but the state stays as it was.
        case TransactionState::restored:
            m_paymentQueue.finishTransaction(transaction);
            break;
        }
    }
}

void TipJarViewModel::onMain(std::function<void(TipJarViewModel &)> work)
{
    // Weak, so queued work does not keep the model alive. Work is queued even when the caller is
    // already on the main thread.
    std::weak_ptr<TipJarViewModel> weak = weak_from_this();
    DispatchQueue::main().async([weak, work = std::move(work)] {
        if (std::shared_ptr<TipJarViewModel> self = weak.lock())
            work(*self);
    });
}

void TipJarViewModel::announce()
{
    std::weak_ptr<TipJarViewModel> weak = weak_from_this();
    DispatchQueue::main().async([weak] {
        if (std::shared_ptr<TipJarViewModel> self = weak.lock())
            self->objectWillChange.send();
    });
}

void TipJarViewModel::setState(State state)
{
    // Must run on the main thread: there the queued announcement waits until the assignment below
    // is done, while from another thread it could be sent first.
    announce();
    m_state = std::move(state);
    // Runs at once, before the queued announcement; the check allows for a handler that was set to
    // empty.
    if (stateChanged)
        stateChanged(m_state);
}

void TipJarViewModel::setProducts(QList<InAppPurchaseProduct> products)
{
    // When products arrive, this and the following setState() queue two announcements, and both
    // are sent after both values are in place.
    announce();
    m_products = std::move(products);
}
