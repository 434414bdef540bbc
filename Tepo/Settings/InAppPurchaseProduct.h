#pragma once

#include "Platform/Core/StoreProduct.h"

#include <QString>

// One tip as the tip jar shows it; identified by `identifier`.
struct InAppPurchaseProduct {
    QString identifier;
    QString title;
    // The price as currency text in the product's own locale.
    QString price;
    StoreProduct product;

    static InAppPurchaseProduct from(const StoreProduct &product);
    bool operator==(const InAppPurchaseProduct &other) const { return identifier == other.identifier; }
};
