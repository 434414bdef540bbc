/*
 * Ends a load: whichever of finish and fail claims it first reports, and later calls do nothing.
 */
#include "TepoKit/Network/ResourceLoad.h"

void ResourceLoad::finish(const std::optional<QByteArray> &body, const std::optional<HTTPURLResponse> &response) const
{
    if (!claim())
        return;
    // The status is judged before the body, so a 404 with readable JSON is still `generalError`.
    if (response && response->statusCode() >= 400)
        m_deliverError(NetworkingError::generalError(NetworkingError::HTTPStatus{response->statusCode()}));
    else if (!body)
        m_deliverError(NetworkingError::cannotParse());
    else
        m_parseAndDeliver(*body);
}

void ResourceLoad::fail(const AnyError &error) const
{
    if (claim())
        m_deliverError(error);
}
