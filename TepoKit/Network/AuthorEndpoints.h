#pragma once

#include "TepoKit/Model/Author.h"
#include "TepoKit/Model/Empty.h"
#include "TepoKit/Network/Resource.h"

#include <QList>

// The service's requests about users, signed with the stored service token
// (plain form). Each needs the author's user name: without one the resource
// fails with `invalidInput` and sends nothing.
class AuthorEndpoints {
public:
    // POST /users/follow?username=<name>.
    static Resource<Empty> followResource(const Author &author);
    // POST /users/unfollow?username=<name>.
    static Resource<Empty> unfollowResource(const Author &author);
    // GET /users/following/<name>: an array of author objects; elements that
    // are no author are skipped, anything but an array of objects is refused.
    static Resource<QList<Author>> followingResource(const Author &author);
    static std::optional<QList<Author>> parseFollowing(const QJsonValue &json);
};
