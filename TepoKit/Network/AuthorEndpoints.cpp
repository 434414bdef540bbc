/*
 * Builds the requests to follow, to unfollow and to list who an author follows. All three go
 * through one template, which appends the encoded user name to a path, checks the resulting
 * address and attaches the parser. Bad input does not throw or return null: it gives a resource
 * that carries the error, which surfaces when the resource is loaded.
 */
#include "TepoKit/Network/AuthorEndpoints.h"

#include "TepoKit/Helper/JSONReader.h"
#include "TepoKit/Network/ServiceAddress.h"

#include <QJsonArray>

namespace {

template <typename A>
Resource<A> userResource(const Author &author, const QString &path, HttpMethod method,
                         typename Resource<A>::ParseJSON parse)
{
    if (!author.username)
        return Resource<A>::failing(NetworkingError::invalidInput());
    // The name goes directly after the path, so each path must end where the name belongs, in "="
    // or "/".
    const QString address =
        ServiceAddress::serviceBaseURL() + path + ServiceAddress::encodedComponent(*author.username);
    // Strict mode makes a malformed address invalid, where the default mode would try to repair
    // it.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return Resource<A>::failing(NetworkingError::invalidInput());
    Resource<A> resource(url, std::move(method), std::move(parse));
    ServiceAddress::keepWireForm(resource.urlRequest, address);
    return resource;
}

// Ignores the body, so any JSON value that reaches it counts as success.
std::optional<Empty> parseEmpty(const QJsonValue &)
{
    return Empty();
}

} // namespace

Resource<Empty> AuthorEndpoints::followResource(const Author &author)
{
    return userResource<Empty>(author, QStringLiteral("/users/follow?username="), HttpMethod::post(), &parseEmpty);
}

Resource<Empty> AuthorEndpoints::unfollowResource(const Author &author)
{
    return userResource<Empty>(author, QStringLiteral("/users/unfollow?username="), HttpMethod::post(), &parseEmpty);
}

Resource<QList<Author>> AuthorEndpoints::followingResource(const Author &author)
{
    return userResource<QList<Author>>(author, QStringLiteral("/users/following/"), HttpMethod::get(), &parseFollowing);
}

std::optional<QList<Author>> AuthorEndpoints::parseFollowing(const QJsonValue &json)
{
    return JSONReader::records<Author>(json, [](const QJsonObject &object) { return Author::fromDictionary(object); });
}
