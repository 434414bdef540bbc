/*
 * Turns parsed JSON and plain strings into typed values, giving nullopt instead of converting
 * between types or falling back to a default. The object readers look up a key and test its type;
 * a missing key yields an Undefined value, which fails the same test as a wrong type. URL checks
 * try a cheap character scan before building a QUrl. Dates come either as seconds counted from
 * 2001 or as fixed-width text, and both end up as UTC QDateTime values. Nothing here keeps state
 * between calls.
 */
#include "TepoKit/Helper/JSONReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cctype>
#include <cmath>
#include <limits>

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since 1970-01-01 00:00:00 UTC.
constexpr qint64 referenceEpochMSecs = 978307200000LL;
// About 31,000 years either way: far beyond any real date, small enough that
// the conversion to milliseconds cannot overflow.
constexpr double maxReferenceSeconds = 1e12;

// Reads `count` ASCII digits as a number and gives -1 at the first other character, so callers
// test for a negative result. The range isn't checked here and must lie inside the text;
// internetDateTime fixes the length before calling. Its fields have at most four digits, so the
// int cannot overflow.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<QString> JSONReader::text(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> JSONReader::text(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QJsonObject> JSONReader::dictionary(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QUrl> JSONReader::url(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return url(value.toString());
}

std::optional<qint64> JSONReader::integer(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // All these tests must come before the cast, which is undefined for a double out of range. 3.0
    // passes as 3, while 3.5 differs from its truncation and fails. The lower test is strict
    // because -2^63 itself fits in a qint64.
    if (!std::isfinite(number) || number != std::trunc(number) || number >= limit || number < -limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<bool> JSONReader::boolean(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QJsonObject> JSONReader::dictionary(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonArray> JSONReader::array(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

std::optional<QUrl> JSONReader::url(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // StrictMode makes QUrl refuse malformed text, such as a stray "%", where its default mode
    // would try to repair it.
    QUrl result(text, QUrl::StrictMode);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

namespace {

bool isAsciiLowerOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// "http" or "https", "://", a host name of lower-case letters, digits and
// inner hyphens in dot-separated labels (not an IDNA "xn--" label, not a
// number that could be read as an address), no user or port, then only
// characters that a path, query and fragment may hold as they are, and "%"
// with two hex digits. Every such text forms a URL; anything else is left to
// QUrl.
bool isPlainWebAddress(QStringView text)
{
    qsizetype at = 0;
    if (text.startsWith(QLatin1String("https://")))
        at = 8;
    else if (text.startsWith(QLatin1String("http://")))
        at = 7;
    else
        return false;
    const qsizetype hostStart = at;
    qsizetype labelStart = at;
    bool labelAllDigits = true;
    // Checks the label running from labelStart up to `end`. An empty one fails, which turns away
    // "a..b", a trailing dot and a missing host. It reads labelStart by reference, so it has to
    // run before labelStart moves on to the next label.
    auto labelEnds = [&](qsizetype end) {
        const QStringView label = text.sliced(labelStart, end - labelStart);
        if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
            return false;
        return !(label.size() >= 4 && label[2] == u'-' && label[3] == u'-');
    };
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'.') {
            if (!labelEnds(at))
                return false;
            labelStart = at + 1;
            // Starts afresh for each label, so after the loop the flag describes the last label
            // only.
            labelAllDigits = true;
        } else if (isAsciiLowerOrDigit(c) || c == u'-') {
            labelAllDigits = labelAllDigits && c.isDigit();
        } else if (c == u'/' || c == u'?' || c == u'#') {
            break;
        } else {
            return false;
        }
    }
    if (!labelEnds(at) || labelAllDigits || at - hostStart > 253)
        return false;
    bool fragment = false;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (isAsciiLowerOrDigit(c) || (c >= u'A' && c <= u'Z'))
            continue;
        switch (c.unicode()) {
        case u'-':
        case u'.':
        case u'_':
        case u'~':
        case u'!':
        case u'$':
        case u'&':
        case u'\'':
        case u'(':
        case u')':
        case u'*':
        case u'+':
        case u',':
        case u';':
        case u'=':
        case u':':
        case u'@':
        case u'/':
        case u'?':
            continue;
        case u'#':
            if (fragment)
                return false;
            fragment = true;
            continue;
        case u'%':
            // Both hex digits must exist before they are read: in a text of 10 characters a "%" at
            // index 7 has them at 8 and 9, while one at index 8 fails. The loop's own step then
            // moves past the second digit.
            if (at + 2 >= text.size() || !isxdigit(text[at + 1].unicode()) || !isxdigit(text[at + 2].unicode()))
                return false;
            at += 2;
            continue;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

bool JSONReader::formsURL(const QString &text)
{
    // A false from the scan only means undecided, so url() has the last word; a QUrl is built only
    // in that case.
    return isPlainWebAddress(text) || url(text).has_value();
}

double JSONReader::referenceSeconds(const QDateTime &date)
{
    // The subtraction is done in whole milliseconds before the division, so fractions survive:
    // 1500 ms past the reference gives 1.5, and earlier dates come out negative.
    return double(date.toMSecsSinceEpoch() - referenceEpochMSecs) / 1000.0;
}

std::optional<QDateTime> JSONReader::dateFromReferenceSeconds(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = value.toDouble();
    // Has to precede llround, whose result is unspecified when it doesn't fit. NaN compares false
    // with any limit, hence the separate isfinite test. For 1.5 the next line gives 1500 +
    // 978307200000 = 978307201500.
    if (!std::isfinite(seconds) || std::abs(seconds) > maxReferenceSeconds)
        return std::nullopt;
    const qint64 msecs = std::llround(seconds * 1000.0) + referenceEpochMSecs;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

std::optional<QDateTime> JSONReader::internetDateTime(const QString &text)
{
    // yyyy-MM-ddTHH:mm:ss followed by Z or ±hh:mm.
    const QStringView t(text);
    // Fixing the length first keeps every index below in range: 20 characters with a Z, 25 with an
    // offset. Fractional seconds change the length and are refused.
    if (t.size() != 20 && t.size() != 25)
        return std::nullopt;
    if (t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
    const int hour = digits(t, 11, 2), minute = digits(t, 14, 2), second = digits(t, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    int offsetSeconds = 0;
    if (t.size() == 20) {
        if (t[19] != u'Z')
            return std::nullopt;
    } else {
        const QChar sign = t[19];
        const int offsetHours = digits(t, 20, 2), offsetMinutes = digits(t, 23, 2);
        if ((sign != u'+' && sign != u'-') || t[22] != u':' || offsetHours < 0 || offsetHours > 23 ||
            offsetMinutes < 0 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (sign == u'-' ? -1 : 1);
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // digits() only proves that the fields are numbers; this turns away 30 February, hour 24 or
    // second 60.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Local time minus its offset is UTC: 12:00:00+02:00 has an offset of 7200 seconds and becomes
    // 10:00:00. addSecs carries over midnight into the neighbouring day.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

std::optional<QJsonValue> JSONReader::topLevel(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Empty data and trailing characters after the closing bracket count as parse errors too, so a
    // partly readable text gives no value.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return QJsonValue(document.object());
    if (document.isArray())
        return QJsonValue(document.array());
    return std::nullopt;
}
