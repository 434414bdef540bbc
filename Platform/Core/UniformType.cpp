/*
 * Answers conformance by climbing a child-to-parent table; a type without an entry yields an empty
 * string, which ends the walk.
 */
#include "Platform/Core/UniformType.h"

#include <QHash>

bool UniformType::conforms(const QString &type, const QString &to)
{
    static const QHash<QString, QString> parent{
        {plainText, text},
        {fileURL, url},
    };
    for (QString current = type; !current.isEmpty(); current = parent.value(current)) {
        if (current == to)
            return true;
    }
    return false;
}
