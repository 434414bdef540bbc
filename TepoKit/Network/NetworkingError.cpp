/*
 * Looks inside the underlying error; any other type gives no status.
 */
#include "TepoKit/Network/NetworkingError.h"

std::optional<int> NetworkingError::httpStatusCode() const
{
    if (const HTTPStatus *status = m_underlying.as<HTTPStatus>())
        return status->statusCode;
    return std::nullopt;
}
