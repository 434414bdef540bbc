/*
 * Encodes text for query strings and form bodies. Text is first repaired where surrogates are
 * unpaired, then turned into UTF-8 and escaped byte by byte. Both pair functions build on that
 * encoder, and the map version only converts its entries to a list for the other one.
 */
#include "TepoKit/Network/FormURLEncoding.h"

namespace {

bool isAllowed(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

// The text with every unpaired surrogate replaced by U+FFFD.
QString withValidSurrogates(const QString &text)
{
    QString result = text;
    const qsizetype n = result.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = result.at(i);
        // A valid pair is skipped as a whole; otherwise its low half would be taken for an
        // unpaired one on the next round.
        if (c.isHighSurrogate() && i + 1 < n && result.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

} // namespace

QString stringByAddingPercentEncodingForFormData(const QString &text, bool plusForSpace)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = withValidSurrogates(text).toUtf8();
    QString result;
    // Three characters per byte is the longest possible result, reached when every byte is
    // escaped.
    result.reserve(utf8.size() * 3);
    for (const char byte : utf8) {
        // Where char is signed, a byte such as 0xC3 would be negative and the shift below would
        // give a negative index into hex.
        const auto c = static_cast<unsigned char>(byte);
        if (isAllowed(c)) {
            result.append(QLatin1Char(static_cast<char>(c)));
        } else if (plusForSpace && c == ' ') {
            result.append(QLatin1Char('+'));
        } else {
            result.append(QLatin1Char('%'));
            // The high four bits come first: "é" is the bytes C3 A9 and becomes "%C3%A9".
            result.append(QLatin1Char(hex[c >> 4]));
            result.append(QLatin1Char(hex[c & 0xF]));
        }
    }
    return result;
}

QString formURLEncoded(const QList<QPair<QString, QString>> &parameters)
{
    QStringList pairs;
    pairs.reserve(parameters.size());
    // Encoding comes before joining, so separators inside a text can't split a pair: key "a&b"
    // with value "1=2" gives "a%26b=1%3D2". Repeated keys are all kept.
    for (const auto &[key, value] : parameters)
        pairs.append(stringByAddingPercentEncodingForFormData(key) + QLatin1Char('=') +
                     stringByAddingPercentEncodingForFormData(value));
    return pairs.join(QLatin1Char('&'));
}

QString formURLEncoded(const QMap<QString, QString> &parameters)
{
    QList<QPair<QString, QString>> pairs;
    pairs.reserve(parameters.size());
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        pairs.append({it.key(), it.value()});
    return formURLEncoded(pairs);
}
