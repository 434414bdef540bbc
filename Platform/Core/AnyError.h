#pragma once

#include <QString>

#include <any>
#include <typeinfo>

// Holds an error value of any type, so one Result can carry the errors of
// every domain (network, parsing, purchases) and callers can ask which it is.
class AnyError {
public:
    AnyError() = default;
    template <typename E, typename = std::enable_if_t<!std::is_same_v<std::decay_t<E>, AnyError>>>
    AnyError(E error) : m_value(std::move(error))
    {}

    template <typename E>
    const E *as() const
    {
        return std::any_cast<E>(&m_value);
    }
    template <typename E>
    bool is() const
    {
        return as<E>() != nullptr;
    }
    bool isEmpty() const { return !m_value.has_value(); }
    const std::type_info &type() const { return m_value.type(); }

private:
    std::any m_value;
};
