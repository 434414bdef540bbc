#pragma once

#include "Platform/Core/AnyError.h"
#include "Platform/Core/URLError.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Why a request gave no result.
class NetworkingError {
public:
    enum class Kind {
        generalError,
        cannotParse,
        wordPressURLError,
        micropubURLError,
        invalidInput,
        // The server answered a post, reply or upload but did not take it;
        // reason() says why in the server's words.
        postNotAccepted,
        // The service refused the stored sign-in (401 or 403).
        signInRefused,
        // No answer came from the server at all.
        serverUnreachable,
    };

    // The underlying error of `generalError` when the service answered with
    // an HTTP error status, and of `cannotParse` when an answer's body was
    // not what the request expects.
    struct HTTPStatus {
        int statusCode = 0;
        QByteArray body;
    };

    static NetworkingError generalError(AnyError error)
    {
        return NetworkingError(Kind::generalError, std::move(error));
    }
    // No answer (the underlying error is then the URLError), or an answer
    // that is not what the request expects (its HTTPStatus).
    static NetworkingError cannotParse(AnyError underlying = {})
    {
        return NetworkingError(Kind::cannotParse, std::move(underlying));
    }
    static NetworkingError wordPressURLError() { return NetworkingError(Kind::wordPressURLError); }
    static NetworkingError micropubURLError() { return NetworkingError(Kind::micropubURLError); }
    // An address could not be formed from the data given.
    static NetworkingError invalidInput() { return NetworkingError(Kind::invalidInput); }
    // `reason` is shown as it is: plain text, already cut to length.
    static NetworkingError postNotAccepted(QString reason)
    {
        NetworkingError error(Kind::postNotAccepted);
        error.m_reason = std::move(reason);
        return error;
    }
    static NetworkingError signInRefused() { return NetworkingError(Kind::signInRefused); }
    static NetworkingError serverUnreachable() { return NetworkingError(Kind::serverUnreachable); }

    Kind kind() const { return m_kind; }
    // The error inside `generalError` or `cannotParse`; empty for the other
    // cases.
    const AnyError &underlyingError() const { return m_underlying; }
    // The status of an HTTP answer that failed the request, when that is what
    // this error is.
    std::optional<int> httpStatusCode() const;
    const HTTPStatus *httpStatus() const { return m_underlying.as<HTTPStatus>(); }
    // The transport failure when no answer came.
    const URLError *transportError() const { return m_underlying.as<URLError>(); }
    // The server's reason of `postNotAccepted`; empty otherwise.
    const QString &reason() const { return m_reason; }

    // Same case; the underlying error and the reason are not compared.
    bool operator==(const NetworkingError &other) const { return m_kind == other.m_kind; }

private:
    explicit NetworkingError(Kind kind, AnyError underlying = {}) : m_kind(kind), m_underlying(std::move(underlying)) {}
    Kind m_kind;
    AnyError m_underlying;
    QString m_reason;
};
