#pragma once

#include <QString>

// An error of the in-app purchase service. The codes keep the service's
// raw values; `storeUnavailable` is ours, for a system without a store.
struct StoreError {
    enum class Code {
        unknown = 0,
        clientInvalid = 1,
        paymentCancelled = 2,
        paymentInvalid = 3,
        paymentNotAllowed = 4,
        storeProductNotAvailable = 5,
        storeUnavailable = 1000,
    };

    Code code = Code::unknown;
    // For people, in English; set by the back-end.
    QString localizedDescription;

    static StoreError unavailable()
    {
        return {Code::storeUnavailable, QStringLiteral("in-app purchases are not available on this system")};
    }
};
