#pragma once

#include <QString>

// The value of a request's "Authorization" header. The service takes the
// plain token; Micropub endpoints take the bearer form.
class HttpAuthoriztation {
public:
    enum class Kind { bearer, plain };

    static HttpAuthoriztation bearer(QString token) { return HttpAuthoriztation(Kind::bearer, std::move(token)); }
    static HttpAuthoriztation plain(QString token) { return HttpAuthoriztation(Kind::plain, std::move(token)); }

    Kind kind() const { return m_kind; }
    const QString &token() const { return m_token; }
    // "Bearer " and the token, or the token exactly as given.
    QString headerValue() const;

private:
    HttpAuthoriztation(Kind kind, QString token) : m_kind(kind), m_token(std::move(token)) {}
    Kind m_kind;
    QString m_token;
};
