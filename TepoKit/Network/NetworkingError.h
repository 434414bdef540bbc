#pragma once

#include "Platform/Core/AnyError.h"

#include <optional>

// Why a request gave no result.
class NetworkingError {
public:
    enum class Kind { generalError, cannotParse, wordPressURLError, micropubURLError, invalidInput };

    // The underlying error of `generalError` when the service answered with
    // an HTTP error status.
    struct HTTPStatus {
        int statusCode = 0;
    };

    static NetworkingError generalError(AnyError error)
    {
        return NetworkingError(Kind::generalError, std::move(error));
    }
    // No answer, or an answer that is not what the request expects.
    static NetworkingError cannotParse() { return NetworkingError(Kind::cannotParse); }
    static NetworkingError wordPressURLError() { return NetworkingError(Kind::wordPressURLError); }
    static NetworkingError micropubURLError() { return NetworkingError(Kind::micropubURLError); }
    // An address could not be formed from the data given.
    static NetworkingError invalidInput() { return NetworkingError(Kind::invalidInput); }

    Kind kind() const { return m_kind; }
    // The error inside `generalError`; empty for the other cases.
    const AnyError &underlyingError() const { return m_underlying; }
    // The status of an HTTP error answer, when that is what this error is.
    std::optional<int> httpStatusCode() const;

    // Same case; the underlying error of `generalError` is not compared.
    bool operator==(const NetworkingError &other) const { return m_kind == other.m_kind; }

private:
    explicit NetworkingError(Kind kind, AnyError underlying = {}) : m_kind(kind), m_underlying(std::move(underlying)) {}
    Kind m_kind;
    AnyError m_underlying;
};
