/*
 * Filters a timeline by muted words, keeping the order of the posts that remain. Building a test
 * text calls content(), which may compute and store the display text, so the items must not be in
 * use on another thread meanwhile.
 */
#include "TepoKit/Model/MuteFilter.h"

#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/UserSettings.h"

QList<std::shared_ptr<Item>> MuteFilter::filtered(const QList<std::shared_ptr<Item>> &items)
{
    return filtered(items, UserSettings::shared()->blacklist());
}

QList<std::shared_ptr<Item>> MuteFilter::filtered(const QList<std::shared_ptr<Item>> &items,
                                                  const QStringList &mutedWords)
{
    // Both sides in the composed normal form, so "é" written with a
    // combining accent matches the precomposed letter.
    QStringList words;
    // Every text contains the empty string, so an empty word left in would mute all posts.
    for (const QString &word : mutedWords) {
        if (!word.isEmpty())
            words.append(word.normalized(QString::NormalizationForm_C));
    }
    // Returning early also avoids computing any display text.
    if (words.isEmpty())
        return items;

    QList<std::shared_ptr<Item>> kept;
    kept.reserve(items.size());
    for (const std::shared_ptr<Item> &item : items) {
        const Author &author = item->author();
        const QString testText = (author.username.value_or(QString()) + QLatin1Char(' ') + author.name +
                                  QLatin1Char(' ') + item->content().string())
                                     .normalized(QString::NormalizationForm_C);
        // "cat" hits "concatenate" but not "Cat".
        const bool muted = std::any_of(words.cbegin(), words.cend(),
                                       [&](const QString &word) { return testText.contains(word, Qt::CaseSensitive); });
        if (!muted)
            kept.append(item);
    }
    return kept;
}
