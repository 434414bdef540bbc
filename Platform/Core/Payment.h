#pragma once

#include "Platform/Core/StoreProduct.h"

// A request to buy one product once.
struct Payment {
    StoreProduct product;
    int quantity = 1;
};
