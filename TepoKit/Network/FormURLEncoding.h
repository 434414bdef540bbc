#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// Percent-encoding for query strings and form bodies. Only ASCII letters,
// digits and "*", "-", ".", "_" stay as they are; every other character
// becomes its UTF-8 bytes as "%XX" (upper-case hex), so a blank is "%20",
// "+" is "%2B" and "~" is "%7E". With `plusForSpace` a blank becomes "+".
// An unpaired surrogate becomes U+FFFD ("%EF%BF%BD"), so one damaged
// character never costs the rest of a post.
QString stringByAddingPercentEncodingForFormData(const QString &text, bool plusForSpace = false);

// "key=value" pairs joined with "&", each key and value encoded as above.
// The pairs keep the order given; the map overload writes them in key order.
QString formURLEncoded(const QList<QPair<QString, QString>> &parameters);
QString formURLEncoded(const QMap<QString, QString> &parameters);
