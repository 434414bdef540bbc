#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The method of a service request; only `post` carries a body.
class HttpMethod {
public:
    enum class Kind { post, get, delete_ };

    static HttpMethod post(std::optional<QByteArray> body = std::nullopt)
    {
        return HttpMethod(Kind::post, std::move(body));
    }
    static HttpMethod get() { return HttpMethod(Kind::get, std::nullopt); }
    // `delete` is a C++ keyword.
    static HttpMethod delete_() { return HttpMethod(Kind::delete_, std::nullopt); }

    Kind kind() const { return m_kind; }
    // "POST", "GET" or "DELETE".
    QString method() const;
    // The payload of `post`; none for the others.
    const std::optional<QByteArray> &body() const { return m_body; }

private:
    HttpMethod(Kind kind, std::optional<QByteArray> body) : m_kind(kind), m_body(std::move(body)) {}
    Kind m_kind;
    std::optional<QByteArray> m_body;
};
