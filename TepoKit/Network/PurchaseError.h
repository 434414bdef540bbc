#pragma once

// A failed in-app payment. All values are equal.
enum class PurchaseError { paymentError };
