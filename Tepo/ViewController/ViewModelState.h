#pragma once

#include "Platform/Core/AnyError.h"

#include <variant>

// Where a screen's one request stands: nothing asked yet, running, answered
// with a value, or failed.
template <typename Value>
class ViewModelState {
public:
    static ViewModelState loaded(Value value) { return ViewModelState(Loaded{std::move(value)}); }
    static ViewModelState error(AnyError error) { return ViewModelState(Failed{std::move(error)}); }
    static ViewModelState initial() { return ViewModelState(Initial{}); }
    static ViewModelState loading() { return ViewModelState(Loading{}); }

    bool isLoaded() const { return std::holds_alternative<Loaded>(m_state); }
    bool isError() const { return std::holds_alternative<Failed>(m_state); }
    bool isInitial() const { return std::holds_alternative<Initial>(m_state); }
    bool isLoading() const { return std::holds_alternative<Loading>(m_state); }

    // The value of a loaded state, null otherwise.
    const Value *value() const
    {
        const auto *loaded = std::get_if<Loaded>(&m_state);
        return loaded ? &loaded->value : nullptr;
    }
    // The error of a failed state, null otherwise.
    const AnyError *errorValue() const
    {
        const auto *failed = std::get_if<Failed>(&m_state);
        return failed ? &failed->error : nullptr;
    }

private:
    struct Loaded {
        Value value;
    };
    struct Failed {
        AnyError error;
    };
    struct Initial {};
    struct Loading {};
    using State = std::variant<Loaded, Failed, Initial, Loading>;

    explicit ViewModelState(State state) : m_state(std::move(state)) {}

    State m_state;
};
