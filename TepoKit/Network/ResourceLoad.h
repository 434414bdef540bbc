#pragma once

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/HTTPURLResponse.h"
#include "TepoKit/Network/Resource.h"

#include <atomic>
#include <memory>
#include <type_traits>

// One load of a resource with its result type erased: what a Client
// implementation receives. It reports to the caller exactly once, always
// through the main queue, never inside the call that reports.
class ResourceLoad {
public:
    template <typename A>
    ResourceLoad(const Resource<A> &resource, std::type_identity_t<std::function<void(Result<A>)>> completion)
        : m_urlRequest(resource.urlRequest), m_addressError(resource.addressError())
    {
        auto shared = std::make_shared<std::function<void(Result<A>)>>(std::move(completion));
        m_parseAndDeliver = [parse = resource.parse(), shared](const QByteArray &body, int statusCode) {
            Result<A> result = parse(body);
            // The status and body go with an answer that was not what the
            // request expects, so a caller can say what the server answered.
            if (!result.has_value()) {
                const NetworkingError *error = result.error().template as<NetworkingError>();
                if (error && error->kind() == NetworkingError::Kind::cannotParse && error->underlyingError().isEmpty())
                    result =
                        Result<A>::failure(NetworkingError::cannotParse(NetworkingError::HTTPStatus{statusCode, body}));
            }
            DispatchQueue::main().async([shared, result = std::move(result)] { callOnce(*shared, result); });
        };
        m_deliverError = [shared](const AnyError &error) {
            DispatchQueue::main().async([shared, error] { callOnce(*shared, Result<A>::failure(error)); });
        };
    }

    const URLRequest &urlRequest() const { return m_urlRequest; }
    // Set when the resource's address could not be formed: send nothing and
    // `fail` with it.
    const std::optional<NetworkingError> &addressError() const { return m_addressError; }

    // Judges an answer, on the calling thread: an HTTP status of 400 or more
    // is `generalError` with the status and the body; no body (the transport
    // failed) is `cannotParse` with the transport error (an unknown one when
    // none is given); any other body goes through the resource's parse, whose
    // `cannotParse` then carries the status and the body.
    void finish(const std::optional<QByteArray> &body, const std::optional<HTTPURLResponse> &response,
                const std::optional<URLError> &transportError = std::nullopt) const;
    void fail(const AnyError &error) const;

private:
    // Takes the completion out before calling it, so what it holds (a view
    // model, say) is let go here on the main thread, not on the queue that
    // parsed the answer.
    template <typename A>
    static void callOnce(std::function<void(Result<A>)> &completion, const Result<A> &result)
    {
        std::function<void(Result<A>)> taken = std::move(completion);
        completion = nullptr;
        if (taken)
            taken(result);
    }
    bool claim() const { return !m_done->exchange(true); }
    URLRequest m_urlRequest;
    std::optional<NetworkingError> m_addressError;
    std::function<void(const QByteArray &, int)> m_parseAndDeliver;
    std::function<void(const AnyError &)> m_deliverError;
    std::shared_ptr<std::atomic_bool> m_done = std::make_shared<std::atomic_bool>(false);
};
