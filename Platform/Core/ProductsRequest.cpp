/*
 * Sends the identifiers to the current back-end and turns its answer into one of two delegate
 * calls.
 */
#include "Platform/Core/ProductsRequest.h"

#include "Platform/Core/StoreBackend.h"

ProductsRequest::ProductsRequest(QSet<QString> productIdentifiers) : m_identifiers(std::move(productIdentifiers)) {}

void ProductsRequest::start()
{
    if (m_started)
        return;
    m_started = true;
    // Throws std::bad_weak_ptr when no shared_ptr owns the request.
    std::shared_ptr<ProductsRequest> self = shared_from_this();
    StoreBackend::current()->startProductsRequest(
        m_identifiers, [self](const std::optional<ProductsResponse> &response, const std::optional<StoreError> &error) {
            std::shared_ptr<ProductsRequestDelegate> delegate = self->m_delegate.lock();
            if (!delegate)
                return;
            // A response wins over an error; with neither, the delegate gets a default StoreError.
            if (response)
                delegate->productsRequest(*self, *response);
            else
                delegate->request(*self, error.value_or(StoreError{}));
        });
}
