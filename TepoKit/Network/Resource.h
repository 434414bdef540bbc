#pragma once

#include "Platform/Core/Result.h"
#include "Platform/Core/URLRequest.h"
#include "TepoKit/Helper/JSONReader.h"
#include "TepoKit/Network/HttpAuthoriztation.h"
#include "TepoKit/Network/HttpMethod.h"
#include "TepoKit/Network/NetworkingError.h"

#include <QByteArray>
#include <QJsonValue>
#include <QUrl>

#include <functional>
#include <optional>

namespace ResourceSupport {
// plain(token) with the service token stored at the moment of the call.
HttpAuthoriztation storedTokenAuthorization();
// The request of a resource: 60-second timeout, the protocol's cache policy,
// the method text, "Authorization" when given, the body of `post`.
URLRequest makeRequest(const QUrl &url, const HttpMethod &httpMethod,
                       const std::optional<HttpAuthoriztation> &authorization);
} // namespace ResourceSupport

// A request together with the function that reads its answer's body into a
// typed result. A plain value that may cross threads. A resource whose
// address could not be formed carries the error to report instead and is
// never sent (see `failing`).
template <typename A>
class Resource {
public:
    using ParseJSON = std::function<std::optional<A>(const QJsonValue &)>;
    using Parse = std::function<Result<A>(const QByteArray &)>;

    // GET, signed with the stored service token (plain form).
    Resource(const QUrl &url, ParseJSON parseJSON)
        : Resource(url, HttpMethod::get(), ResourceSupport::storedTokenAuthorization(), std::move(parseJSON))
    {}
    // Signed with the stored service token (plain form).
    Resource(const QUrl &url, HttpMethod httpMethod, ParseJSON parseJSON)
        : Resource(url, std::move(httpMethod), ResourceSupport::storedTokenAuthorization(), std::move(parseJSON))
    {}
    // `authorization` none sends no "Authorization" header. The body is read
    // as JSON and handed to `parseJSON`; an unreadable body, or `parseJSON`
    // giving none, is `cannotParse`.
    Resource(const QUrl &url, HttpMethod httpMethod, std::optional<HttpAuthoriztation> authorization,
             ParseJSON parseJSON)
        : urlRequest(ResourceSupport::makeRequest(url, httpMethod, authorization)),
          m_parse([parseJSON = std::move(parseJSON)](const QByteArray &body) {
              std::optional<A> value;
              if (std::optional<QJsonValue> json = JSONReader::topLevel(body))
                  value = parseJSON(*json);
              return Result<A>(std::move(value), NetworkingError::cannotParse());
          })
    {}
    Resource(URLRequest request, Parse parse) : urlRequest(std::move(request)), m_parse(std::move(parse)) {}

    // A resource whose address could not be formed: loading it sends nothing
    // and completes with `error` (`invalidInput`, `micropubURLError`).
    static Resource failing(NetworkingError error)
    {
        Resource resource(URLRequest(), [error](const QByteArray &) { return Result<A>::failure(error); });
        resource.m_addressError = std::move(error);
        return resource;
    }

    URLRequest urlRequest;
    // Runs on the client's callback queue, off the main thread.
    const Parse &parse() const { return m_parse; }
    const std::optional<NetworkingError> &addressError() const { return m_addressError; }

private:
    Parse m_parse;
    std::optional<NetworkingError> m_addressError;
};
