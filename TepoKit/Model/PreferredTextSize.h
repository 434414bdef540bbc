#pragma once

#include <QString>

#include <optional>

// The text sizes a person can choose, smallest first; `large` is the default.
enum class ContentSizeCategory {
    extraSmall,
    small,
    medium,
    large,
    extraLarge,
    extraExtraLarge,
    extraExtraExtraLarge,
    accessibilityMedium,
    accessibilityLarge,
    accessibilityExtraLarge,
    accessibilityExtraExtraLarge,
    accessibilityExtraExtraExtraLarge,
};

// The preferred text size of the interface. The desktop has no such system
// setting, so it is a setting of the application, kept in the standard user
// defaults under "preferredContentSizeCategory". Changing it posts
// "contentSizeCategoryDidChange" on the default notification centre, with the
// new category's name under "category" in the user info.
class PreferredTextSize {
public:
    // The styles fonts are scaled for.
    enum class TextStyle { body, headline };

    static inline const QString notificationName = QStringLiteral("contentSizeCategoryDidChange");
    static inline const QString settingKey = QStringLiteral("preferredContentSizeCategory");

    // Safe from any thread.
    static ContentSizeCategory category();
    // Stores the category and, when it changed, posts the notification.
    static void setCategory(ContentSizeCategory category);

    // How much a font of `style` grows at `category`, relative to the default size.
    static double scale(TextStyle style, ContentSizeCategory category);
    static double scale(TextStyle style) { return scale(style, category()); }

    static QString name(ContentSizeCategory category);
    static std::optional<ContentSizeCategory> fromName(const QString &name);
};
