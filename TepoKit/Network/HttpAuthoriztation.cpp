/*
 * Builds the header text from the kind; a plain token gets no prefix.
 */
#include "TepoKit/Network/HttpAuthoriztation.h"

QString HttpAuthoriztation::headerValue() const
{
    return m_kind == Kind::bearer ? QStringLiteral("Bearer ") + m_token : m_token;
}
