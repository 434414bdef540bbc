#pragma once

#include "TepoKit/Model/Empty.h"
#include "TepoKit/Model/ItemResponse.h"
#include "TepoKit/Network/Resource.h"

#include <QString>

struct Author;
struct DiscoveryCategory;
class Item;

// The service's requests for posts. Every one is signed with the service
// token stored at the moment it is built (plain form), so a new sign-in takes
// effect at once. Values from outside (user names, ids, category keys) are
// percent-encoded into their path segment or query value; a text that cannot
// form an address gives a resource that fails with `invalidInput` and sends
// nothing.
class ItemEndpoints {
public:
    // The query that asks a Micropub endpoint for its configuration.
    static inline const QString microblogMedia = QStringLiteral("?q=config");

    // GET /posts/all. Its answer is not cached as it is read: the home
    // timeline's view model stores the merged list (ListViewModel).
    static Resource<ItemResponse> all();
    static Resource<ItemResponse> mentions();
    static Resource<ItemResponse> favorites();
    static Resource<ItemResponse> discover();
    static Resource<ItemResponse> photos();
    // GET /posts/discover/<category key>.
    static Resource<ItemResponse> discoverCollection(const DiscoveryCategory &category);
    // GET /posts/<name>, read as a profile answer.
    static Resource<ItemResponse> usernamePostURL(const QString &username);
    // As usernamePostURL() with the author's user name; "/posts/" without one.
    static Resource<ItemResponse> resource(const Author &forAuthor);
    // The page older than `item`: the old address with "before_id" added to
    // its query. Read as a timeline without author and never cached. A
    // resource without an address is given back unchanged.
    static Resource<ItemResponse> resourceBefore(const Resource<ItemResponse> &oldResource, const Item &item);
    // GET /posts/conversation?id=<id>.
    static Resource<ItemResponse> conversation(const Item &item);
    // DELETE /posts/favorites/<id> when the item is a favourite, else
    // POST /posts/favorites?id=<id>. Changes nothing on the item.
    static Resource<Empty> toggleFave(const Item &item);
    // POST /posts/reply?id=<id>&text=<form-encoded text>.
    static Resource<Empty> reply(const Item &item, const QString &with);
    // POST https://<defaultSite>/micropub?h=entry&content=<form-encoded text>,
    // with the bearer form of the service token.
    static Resource<Empty> post(const QString &text);
};
