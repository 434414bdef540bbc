#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <QList>

#include <array>
#include <optional>

// Typed reads of JSON values, shared by the records that the service's answers
// and the cache files are made of. A value counts only when it has the expected
// JSON type: null, a missing key and any other type read as none.
class JSONReader {
public:
    static std::optional<QString> text(const QJsonObject &object, QLatin1String key);
    // A text that forms a URL (see url(const QString &)).
    static std::optional<QUrl> url(const QJsonObject &object, QLatin1String key);
    // A number with an integral value that fits 64 bits.
    static std::optional<qint64> integer(const QJsonObject &object, QLatin1String key);
    static std::optional<bool> boolean(const QJsonObject &object, QLatin1String key);
    static std::optional<QJsonObject> dictionary(const QJsonObject &object, QLatin1String key);
    static std::optional<QJsonArray> array(const QJsonObject &object, QLatin1String key);

    // The values of `keys` in `object`, read in one pass over its members
    // rather than one search per key; a missing key gives an undefined value.
    template <std::size_t N>
    static std::array<QJsonValue, N> members(const QJsonObject &object, const std::array<QLatin1String, N> &keys)
    {
        std::array<QJsonValue, N> values;
        values.fill(QJsonValue(QJsonValue::Undefined));
        for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
            const QString key = member.key();
            for (std::size_t i = 0; i < N; ++i) {
                if (key == keys[i]) {
                    values[i] = member.value();
                    break;
                }
            }
        }
        return values;
    }
    // Typed reads of a value, as the reads by key above.
    static std::optional<QString> text(const QJsonValue &value);
    static std::optional<QJsonObject> dictionary(const QJsonValue &value);

    // Bytes read as JSON: a top-level object or array; none for anything else
    // (a bare scalar, malformed or empty input).
    static std::optional<QJsonValue> topLevel(const QByteArray &data);

    // A JSON array of objects read record by record: none when the value is
    // not an array or holds anything but objects; objects that `record` reads
    // as none are skipped.
    template <typename Record, typename Read>
    static std::optional<QList<Record>> records(const QJsonValue &json, Read record)
    {
        if (!json.isArray())
            return std::nullopt;
        const QJsonArray array = json.toArray();
        for (const QJsonValue &element : array) {
            if (!element.isObject())
                return std::nullopt;
        }
        QList<Record> list;
        for (const QJsonValue &element : array) {
            if (std::optional<Record> read = record(element.toObject()))
                list.append(std::move(*read));
        }
        return list;
    }

    // A URL from text, or none when the text is empty or holds what a URL may
    // not (a space, a stray "%", ...). Relative references are accepted.
    static std::optional<QUrl> url(const QString &text);
    // Whether url(text) gives a URL, answered without making one for the
    // plain web addresses that make up nearly every address of an answer.
    static bool formsURL(const QString &text);

    // Points in time in the cache files are seconds since 2001-01-01 00:00:00 UTC.
    static double referenceSeconds(const QDateTime &date);
    static std::optional<QDateTime> dateFromReferenceSeconds(const QJsonValue &value);

    // The internet date-time form "2025-06-14T17:52:00+00:00" (or "...Z"),
    // without fractional seconds; anything else is none.
    static std::optional<QDateTime> internetDateTime(const QString &text);
};
