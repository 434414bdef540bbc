#pragma once

#include <QLocale>
#include <QString>

// A product the store sells, as a products request answers it.
struct StoreProduct {
    QString productIdentifier;
    QString localizedTitle;
    QString localizedDescription;
    // In the currency of `priceLocale`.
    double price = 0;
    QLocale priceLocale;
};
