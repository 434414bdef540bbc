#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

// Percent-encoding for query strings and form bodies. Only ASCII letters,
// digits and "*", "-", ".", "_" stay as they are; every other character
// becomes its UTF-8 bytes as "%XX" (upper-case hex), so a blank is "%20",
// "+" is "%2B" and "~" is "%7E". With `plusForSpace` a blank becomes "+".
// None when the text is not valid Unicode (an unpaired surrogate).
std::optional<QString> stringByAddingPercentEncodingForFormData(const QString &text, bool plusForSpace = false);

// "key=value" pairs joined with "&", each key and value encoded as above
// (a text that cannot be encoded contributes the empty text). The pairs keep
// the order given; the map overload writes them in key order.
QString formURLEncoded(const QList<QPair<QString, QString>> &parameters);
QString formURLEncoded(const QMap<QString, QString> &parameters);
