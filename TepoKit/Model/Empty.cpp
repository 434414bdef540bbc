/*
 * Writes and reads a result that carries no data.
 */
#include "TepoKit/Model/Empty.h"

#include <QJsonObject>

std::optional<Empty> Empty::decode(const QJsonValue &)
{
    return Empty();
}

QJsonValue Empty::encode() const
{
    return QJsonObject();
}
