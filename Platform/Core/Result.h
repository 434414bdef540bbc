#pragma once

#include "Platform/Core/AnyError.h"

#include <optional>
#include <utility>
#include <variant>

// The outcome of an operation: `error` with an error value or `success`
// with a value.
template <typename A> class Result {
public:
    static Result success(A value) { return Result(std::in_place_index<1>, std::move(value)); }
    static Result error(AnyError error) { return Result(std::in_place_index<0>, std::move(error)); }

    // A present value wins; without one the result carries `error`.
    Result(std::optional<A> value, AnyError error)
        : m_state(value ? State(std::in_place_index<1>, std::move(*value)) : State(std::in_place_index<0>, std::move(error))) {}

    bool isSuccess() const { return m_state.index() == 1; }
    bool isError() const { return m_state.index() == 0; }

    // The value of a success, none for an error.
    std::optional<A> value() const { return isSuccess() ? std::optional<A>(std::get<1>(m_state)) : std::nullopt; }
    const A *valuePointer() const { return std::get_if<1>(&m_state); }
    // The error of an error result, none for a success.
    const AnyError *error() const { return std::get_if<0>(&m_state); }

    template <typename E> bool hasError() const { return isError() && std::get<0>(m_state).template is<E>(); }

private:
    using State = std::variant<AnyError, A>;
    template <std::size_t I, typename V> Result(std::in_place_index_t<I> index, V &&v) : m_state(index, std::forward<V>(v)) {}
    State m_state;
};
