#pragma once

#include "Platform/Core/AnyError.h"

#include <QtGlobal>

#include <optional>
#include <utility>
#include <variant>

// The outcome of an operation: a value or an error. It reads like
// std::expected: test it with has_value() (or as a bool), reach the value
// with * and ->, the error with error(). Reaching the side that is not there
// is a programming fault and stops the program.
//
//     Result<Item> item = Result<Item>::success(parsed);
//     Result<Item> none = Result<Item>::failure(NetworkingError{...});
//     if (item) use(*item); else report(item.error());
template <typename A>
class Result {
public:
    static Result success(A value) { return Result(std::in_place_index<1>, std::move(value)); }
    static Result failure(AnyError error) { return Result(std::in_place_index<0>, std::move(error)); }

    // A present value wins; without one the result carries `error`.
    Result(std::optional<A> value, AnyError error)
        : m_state(value ? State(std::in_place_index<1>, std::move(*value))
                        : State(std::in_place_index<0>, std::move(error)))
    {}

    bool has_value() const { return m_state.index() == 1; }
    explicit operator bool() const { return has_value(); }

    const A &operator*() const { return checkedValue(); }
    A &operator*() { return const_cast<A &>(checkedValue()); }
    const A *operator->() const { return &checkedValue(); }
    A *operator->() { return const_cast<A *>(&checkedValue()); }

    // The value when there is one, none for an error.
    std::optional<A> optionalValue() const
    {
        return has_value() ? std::optional<A>(std::get<1>(m_state)) : std::nullopt;
    }

    const AnyError &error() const
    {
        const AnyError *error = std::get_if<0>(&m_state);
        if (!error)
            qFatal("Result::error() called on a success");
        return *error;
    }

    // Whether this is an error of type E.
    template <typename E>
    bool hasError() const
    {
        return !has_value() && std::get<0>(m_state).template is<E>();
    }

private:
    using State = std::variant<AnyError, A>;
    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> index, V &&v) : m_state(index, std::forward<V>(v))
    {}

    const A &checkedValue() const
    {
        const A *value = std::get_if<1>(&m_state);
        if (!value)
            qFatal("Result's value reached on an error");
        return *value;
    }

    State m_state;
};
