#pragma once

// For TepoKit and later test programs (TestSupport itself does not link TepoKit).
#include "TepoKit/Network/Client.h"

#include <QList>

#include <optional>
#include <utility>

// A Client that sends nothing: it records every load, and the test answers
// each one when it likes, as the network would.
class RecordingClient final : public Client {
public:
    struct DataLoad {
        URLRequest request;
        URLSession::CompletionHandler completionHandler;
    };

    QList<ResourceLoad> loads;
    QList<DataLoad> dataLoads;

    const URLRequest &lastRequest() const { return loads.last().urlRequest(); }

    // Answers load `index` with a body (and a status, 200 by default); the
    // result reaches the caller through the main queue, as with the session.
    void answer(qsizetype index, const QByteArray &body, int statusCode = 200)
    {
        const ResourceLoad &load = loads.at(index);
        load.finish(body, HTTPURLResponse(load.urlRequest().url, statusCode, {}));
    }
    // Answers as a failed connection: no body, no response.
    void failTransport(qsizetype index) { loads.at(index).finish(std::nullopt, std::nullopt); }

    void loadData(const URLRequest &request, URLSession::CompletionHandler completionHandler) override
    {
        dataLoads.append({request, std::move(completionHandler)});
    }

protected:
    void loadResource(ResourceLoad load) override
    {
        if (load.addressError())
            load.fail(*load.addressError());
        loads.append(std::move(load));
    }
};
