/*
 * Prepares a store product for display by formatting its price, and keeps the product itself
 * alongside.
 */
#include "Tepo/Settings/InAppPurchaseProduct.h"

InAppPurchaseProduct InAppPurchaseProduct::from(const StoreProduct &product)
{
    const QString price = product.priceLocale.toCurrencyString(product.price);
    return {product.productIdentifier, product.localizedTitle, price, product};
}
