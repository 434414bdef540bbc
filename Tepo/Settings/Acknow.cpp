/*
 * Decodes acknowledgements from JSON, all or nothing: the first element that does not fit discards
 * the entries already read.
 */
#include "Tepo/Settings/Acknow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<QList<Acknow>> Acknow::decodeList(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A valid document whose root is an object fails just like broken JSON.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Acknow> list;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        const QJsonValue title = object.value(QStringLiteral("title"));
        const QJsonValue text = object.value(QStringLiteral("text"));
        // A missing key yields an undefined value, which is no string, so it is refused like a
        // number or null.
        if (!title.isString() || !text.isString())
            return std::nullopt;
        list.append({title.toString(), text.toString()});
    }
    // An empty array ends here with an empty list, which differs from none.
    return list;
}
