/*
 * Passes requests to a URLSession; a resource's answer goes back into its ResourceLoad to be
 * judged, while a raw request's answer goes straight to the caller's handler.
 */
#include "TepoKit/Network/URLSessionClient.h"

#include "Platform/Core/URLSessionDataTask.h"

std::shared_ptr<Client> URLSessionClient::shared()
{
    static const std::shared_ptr<Client> client = std::make_shared<URLSessionClient>();
    return client;
}

void URLSessionClient::loadData(const URLRequest &request, URLSession::CompletionHandler completionHandler)
{
    m_session.dataTask(request, std::move(completionHandler))->resume();
}

void URLSessionClient::loadResource(ResourceLoad load)
{
    if (load.addressError()) {
        load.fail(*load.addressError());
        return;
    }
    // A copy is needed: urlRequest() returns a reference into `load`, which the lambda below moves
    // from, and the order of argument evaluation is not fixed.
    const URLRequest request = load.urlRequest();
    m_session
        .dataTask(request,
                  [load = std::move(load)](std::optional<QByteArray> data, std::optional<HTTPURLResponse> response,
                                           std::optional<URLError> error) { load.finish(data, response, error); })
        ->resume();
}
