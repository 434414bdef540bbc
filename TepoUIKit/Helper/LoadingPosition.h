#pragma once

#include <optional>

// The edge of the screen's safe area that a message banner is tied to.
enum class LoadingPosition { top, bottom };

// When a banner hides itself: some seconds after it was shown, or never
// (until it is hidden or replaced).
class LoadingIndicatorDismissalTime {
public:
    static LoadingIndicatorDismissalTime seconds(double seconds) { return LoadingIndicatorDismissalTime(seconds); }
    static LoadingIndicatorDismissalTime forever() { return LoadingIndicatorDismissalTime(std::nullopt); }

    bool isForever() const { return !m_seconds; }
    // The seconds of `seconds`; none for `forever`.
    std::optional<double> secondsValue() const { return m_seconds; }
    bool operator==(const LoadingIndicatorDismissalTime &) const = default;

private:
    explicit LoadingIndicatorDismissalTime(std::optional<double> seconds) : m_seconds(seconds) {}
    std::optional<double> m_seconds;
};
