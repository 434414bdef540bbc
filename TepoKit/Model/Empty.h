#pragma once

#include <QJsonValue>

#include <optional>

// The result of requests whose answer is not read. Written as an empty JSON
// object; reading succeeds whatever JSON value stands there.
class Empty {
public:
    Empty() = default;
    static std::optional<Empty> decode(const QJsonValue &json);
    QJsonValue encode() const;
    bool operator==(const Empty &) const { return true; }
};
