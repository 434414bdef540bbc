/*
 * Turns the stored kind into the verb text.
 */
#include "TepoKit/Network/HttpMethod.h"

QString HttpMethod::method() const
{
    switch (m_kind) {
    case Kind::post:
        return QStringLiteral("POST");
    case Kind::get:
        return QStringLiteral("GET");
    case Kind::delete_:
        return QStringLiteral("DELETE");
    }
    // Reached only by a value outside the enumerators; it keeps every path returning text.
    return QStringLiteral("GET");
}
