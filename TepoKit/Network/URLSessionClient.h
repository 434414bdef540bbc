#pragma once

#include "TepoKit/Network/Client.h"

#include <memory>

// The Client over a URLSession: answers are parsed on the session's callback
// queue and the results handed to the main queue.
class URLSessionClient final : public Client {
public:
    explicit URLSessionClient(URLSession &session = URLSession::shared()) : m_session(session) {}

    // The client over URLSession::shared(), for the life of the process.
    static std::shared_ptr<Client> shared();

    void loadData(const URLRequest &request, URLSession::CompletionHandler completionHandler) override;

protected:
    void loadResource(ResourceLoad load) override;

private:
    URLSession &m_session;
};
