/*
 * Keeps the chosen text size in an atomic that is filled from the user defaults on first use. Both
 * category() and setCategory() go through loadOnce() before touching it.
 */
#include "TepoKit/Model/PreferredTextSize.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

// Indexed by the enum's value, like the sizes below, so all three must keep the same order. These
// names are also what is stored.
constexpr std::array<const char *, 12> names = {
    "extraSmall",
    "small",
    "medium",
    "large",
    "extraLarge",
    "extraExtraLarge",
    "extraExtraExtraLarge",
    "accessibilityMedium",
    "accessibilityLarge",
    "accessibilityExtraLarge",
    "accessibilityExtraExtraLarge",
    "accessibilityExtraExtraExtraLarge",
};

// Point sizes of the body and headline styles at each category; the default
// category sets them at 17, which is where the scale is 1.
constexpr std::array<double, 12> styleSizes = {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53};
constexpr double defaultStyleSize = 17;

// The default stays when nothing is stored or the stored name is unknown.
std::atomic<int> current{int(ContentSizeCategory::large)};
std::once_flag loaded;

void loadOnce()
{
    std::call_once(loaded, [] {
        if (const auto stored = UserDefaults::standard().string(PreferredTextSize::settingKey)) {
            if (const auto category = PreferredTextSize::fromName(*stored))
                current = int(*category);
        }
    });
}

} // namespace

ContentSizeCategory PreferredTextSize::category()
{
    loadOnce();
    return ContentSizeCategory(current.load());
}

void PreferredTextSize::setCategory(ContentSizeCategory category)
{
    // Without loading first, the previous value would be the default instead of the stored choice,
    // and the comparison below would be wrong.
    loadOnce();
    // Swapping in one step gives each of two simultaneous callers the value it really replaced.
    const int previous = current.exchange(int(category));
    UserDefaults::standard().set(settingKey, name(category));
    if (previous != int(category))
        NotificationCenter::defaultCenter().post(notificationName, {}, {{QStringLiteral("category"), name(category)}});
}

double PreferredTextSize::scale(TextStyle, ContentSizeCategory category)
{
    // Body and headline grow alike.
    return styleSizes[std::size_t(category)] / defaultStyleSize;
}

QString PreferredTextSize::name(ContentSizeCategory category)
{
    return QString::fromLatin1(names[std::size_t(category)]);
}

std::optional<ContentSizeCategory> PreferredTextSize::fromName(const QString &name)
{
    // Only an exact match counts, including case.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1String(names[i]))
            return ContentSizeCategory(i);
    }
    return std::nullopt;
}
