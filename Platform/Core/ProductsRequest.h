#pragma once

#include "Platform/Core/StoreError.h"
#include "Platform/Core/StoreProduct.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class ProductsRequest;

struct ProductsResponse {
    // In the store's order.
    QList<StoreProduct> products;
    // Asked for and not known to the store.
    QStringList invalidProductIdentifiers;
};

// Told how a products request ended, on whatever thread the store answers.
class ProductsRequestDelegate {
public:
    virtual ~ProductsRequestDelegate() = default;
    virtual void productsRequest(ProductsRequest &request, const ProductsResponse &response) = 0;
    virtual void request(ProductsRequest &request, const StoreError &error) = 0;
};

// Asks the store for products by identifier. Make it with std::make_shared;
// a started request keeps itself alive until the store has answered, so its
// maker need not hold it. The delegate is held weakly: one gone by the time
// of the answer is not called.
class ProductsRequest : public std::enable_shared_from_this<ProductsRequest> {
public:
    explicit ProductsRequest(QSet<QString> productIdentifiers);

    const QSet<QString> &productIdentifiers() const { return m_identifiers; }
    void setDelegate(std::weak_ptr<ProductsRequestDelegate> delegate) { m_delegate = std::move(delegate); }
    // Once; later calls do nothing.
    void start();

private:
    QSet<QString> m_identifiers;
    std::weak_ptr<ProductsRequestDelegate> m_delegate;
    bool m_started = false;
};
