/*
 * Builds the requests for reading, favouriting, replying to and writing posts; nothing is sent
 * here. Most endpoints assemble a path, and serviceResource() turns it into a resource that pairs
 * a checked address and an HTTP method with the function that reads the answer. An address that
 * does not parse becomes a failing resource, so callers get a resource in either case. Paging
 * extends the address of an earlier resource, and post() goes to the host of the user's blog.
 */
#include "TepoKit/Network/ItemEndpoints.h"

#include "TepoKit/Model/Author.h"
#include "TepoKit/Model/DiscoveryCategory.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/TimelineAnswer.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/FormURLEncoding.h"
#include "TepoKit/Network/ServiceAddress.h"

namespace {

std::optional<QUrl> addressFrom(const QString &text)
{
    // StrictMode refuses malformed text instead of repairing it. The host test is separate because
    // a bare path such as "/posts/all" is a valid relative URL to QUrl.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// Joined without a separator, so `path` brings its own leading slash.
QString service(const QString &path)
{
    return ServiceAddress::serviceBaseURL() + path;
}

QString component(const QString &value)
{
    return ServiceAddress::encodedComponent(value);
}

// Leaves out the cache file name, so no answer read through here is stored. The wrapper also gives
// the one-parameter form that a parse function needs, as a function pointer drops default
// arguments.
std::optional<ItemResponse> parseTimeline(const QJsonValue &json)
{
    return TimelineAnswer::timeline(json);
}

std::optional<Empty> parseEmpty(const QJsonValue &)
{
    return Empty();
}

// `A` cannot be deduced from these parameters, so each caller names it.
template <typename A>
Resource<A> serviceResource(const QString &address, HttpMethod method, typename Resource<A>::ParseJSON parse)
{
    const std::optional<QUrl> url = addressFrom(address);
    if (!url)
        return Resource<A>::failing(NetworkingError::invalidInput());
    Resource<A> resource(*url, std::move(method), std::move(parse));
    ServiceAddress::keepWireForm(resource.urlRequest, address);
    return resource;
}

Resource<ItemResponse> timelineAt(const QString &path)
{
    return serviceResource<ItemResponse>(service(path), HttpMethod::get(), &parseTimeline);
}

} // namespace

Resource<ItemResponse> ItemEndpoints::all()
{
    // Not cached here: the view model stores the merged list, once a load.
    return timelineAt(QStringLiteral("/posts/all"));
}

Resource<ItemResponse> ItemEndpoints::mentions()
{
    return timelineAt(QStringLiteral("/posts/mentions"));
}

Resource<ItemResponse> ItemEndpoints::favorites()
{
    return timelineAt(QStringLiteral("/posts/favorites"));
}

Resource<ItemResponse> ItemEndpoints::discover()
{
    return timelineAt(QStringLiteral("/posts/discover"));
}

Resource<ItemResponse> ItemEndpoints::photos()
{
    return timelineAt(QStringLiteral("/posts/photos"));
}

Resource<ItemResponse> ItemEndpoints::discoverCollection(const DiscoveryCategory &category)
{
    return timelineAt(QStringLiteral("/posts/discover/") + component(category.category));
}

Resource<ItemResponse> ItemEndpoints::usernamePostURL(const QString &username)
{
    return serviceResource<ItemResponse>(service(QStringLiteral("/posts/") + component(username)), HttpMethod::get(),
                                         &TimelineAnswer::profile);
}

Resource<ItemResponse> ItemEndpoints::resource(const Author &forAuthor)
{
    return usernamePostURL(forAuthor.username.value_or(QString()));
}

Resource<ItemResponse> ItemEndpoints::resourceBefore(const Resource<ItemResponse> &oldResource, const Item &item)
{
    const QUrl oldURL = oldResource.urlRequest.url;
    if (oldURL.isEmpty() || oldResource.addressError())
        return oldResource;
    // With item id 42, "/posts/all" gains "?before_id=42" and "/posts/conversation?id=7" gains
    // "&before_id=42". The rest of the old query stays as it is.
    const QString query = formURLEncoded(QList<QPair<QString, QString>>{{QStringLiteral("before_id"), item.id()}});
    // A conversation's address has a query already: the key joins it.
    const QString separator = oldURL.hasQuery() ? QStringLiteral("&") : QStringLiteral("?");
    // Continues from the wire text when the request has one, so its encoding is not redone by
    // QUrl.
    const QString base = oldResource.urlRequest.wireURL ? QString::fromUtf8(*oldResource.urlRequest.wireURL)
                                                        : oldURL.toString(QUrl::FullyEncoded);
    return serviceResource<ItemResponse>(base + separator + query, HttpMethod::get(), &parseTimeline);
}

Resource<ItemResponse> ItemEndpoints::conversation(const Item &item)
{
    return timelineAt(QStringLiteral("/posts/conversation?id=") + component(item.id()));
}

Resource<Empty> ItemEndpoints::toggleFave(const Item &item)
{
    // The flag is read when the resource is built. Build it before flipping the flag on the item,
    // or the opposite request goes out.
    if (item.isFavorite())
        return serviceResource<Empty>(service(QStringLiteral("/posts/favorites/") + component(item.id())),
                                      HttpMethod::delete_(), &parseEmpty);
    return serviceResource<Empty>(service(QStringLiteral("/posts/favorites?id=") + component(item.id())),
                                  HttpMethod::post(), &parseEmpty);
}

Resource<Empty> ItemEndpoints::reply(const Item &item, const QString &with)
{
    // Encoding keeps the text inside its one query value: "a & b" becomes "a%20%26%20b", so its
    // "&" starts no new parameter.
    const QString text = stringByAddingPercentEncodingForFormData(with);
    return serviceResource<Empty>(
        service(QStringLiteral("/posts/reply?id=") + component(item.id()) + QStringLiteral("&text=") + text),
        HttpMethod::post(), &parseEmpty);
}

Resource<Empty> ItemEndpoints::post(const QString &text)
{
    const QString content = stringByAddingPercentEncodingForFormData(text);
    // Host and token are both read now; a resource already built keeps them when the settings
    // change later.
    const std::optional<QUrl> url = addressFrom(QStringLiteral("https://") + UserSettings::shared()->defaultSite() +
                                                QStringLiteral("/micropub?h=entry&content=") + content);
    if (!url)
        return Resource<Empty>::failing(NetworkingError::invalidInput());
    return Resource<Empty>(*url, HttpMethod::post(), HttpAuthoriztation::bearer(UserSettings::shared()->token()),
                           &parseEmpty);
}
