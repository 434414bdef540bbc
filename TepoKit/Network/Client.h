#pragma once

#include "Platform/Core/URLSession.h"
#include "TepoKit/Network/Resource.h"
#include "TepoKit/Network/ResourceLoad.h"

#include <functional>
#include <type_traits>

// What view models load through. Holders keep a std::shared_ptr<Client>;
// URLSessionClient::shared() is the default, and a test fake can stand in by
// overriding the two hooks.
class Client {
public:
    virtual ~Client() = default;

    // Runs the resource's request; the completion is called exactly once,
    // later, on the main queue. A resource that carries an address error sends
    // nothing and completes with that error.
    template <typename A>
    void load(const Resource<A> &resource, std::type_identity_t<std::function<void(Result<A>)>> completion)
    {
        loadResource(ResourceLoad(resource, std::move(completion)));
    }

    // Runs a raw request; the handler receives what the session received,
    // unchanged, on the session's callback queue (not the main queue).
    virtual void loadData(const URLRequest &request, URLSession::CompletionHandler completionHandler) = 0;

protected:
    // Sends `load.urlRequest()`, or fails at once with `load.addressError()`
    // when it carries one, and hands the answer to `load.finish(...)` on any
    // thread; the caller hears of it through the main queue either way.
    virtual void loadResource(ResourceLoad load) = 0;
};
