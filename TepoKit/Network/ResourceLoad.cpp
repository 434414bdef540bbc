/*
 * Turns the outcome of one load into a single report: whichever of the two methods runs first
 * claims the load, and a later call does nothing.
 */
#include "TepoKit/Network/ResourceLoad.h"

void ResourceLoad::finish(const std::optional<QByteArray> &body, const std::optional<HTTPURLResponse> &response,
                          const std::optional<URLError> &transportError) const
{
    if (!claim())
        return;
    // The status is judged before the body, so a 404 with a readable JSON body is still an error
    // and is never parsed.
    if (response && response->statusCode() >= 400)
        m_deliverError(NetworkingError::generalError(
            NetworkingError::HTTPStatus{response->statusCode(), body.value_or(QByteArray())}));
    else if (!body)
        m_deliverError(NetworkingError::cannotParse(transportError.value_or(URLError{})));
    else
        m_parseAndDeliver(*body, response ? response->statusCode() : 0);
}

void ResourceLoad::fail(const AnyError &error) const
{
    if (claim())
        m_deliverError(error);
}
