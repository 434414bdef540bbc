#pragma once

// A post's HTML without its images, and its display text, made the slow way:
// through the HTML reader's searches, one image and one link after another,
// as the rules for them are written. HTMLContent finds the same results in
// one pass over the text; the tests and the fuzz target compare the two.
// The cost grows with images times length, so only for small posts.

#include "TepoKit/HTMLReader/Parsing.h"
#include "TepoKit/HTMLReader/XMLElement.h"
#include "TepoKit/Helper/JSONReader.h"
#include "TepoKit/Model/AttributedString.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"

#include <optional>

namespace LiteralRendering {

inline QString trimmedLineFeeds(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == u'\n')
        ++start;
    while (end > start && text[end - 1] == u'\n')
        --end;
    return text.mid(start, end - start);
}

// Every occurrence of each image's markup removed, image after image.
inline QString withoutImages(const QString &html)
{
    const auto parsed = HTML(html, std::nullopt, StringEncoding::utf8);
    if (!parsed)
        return html;
    QString result = html;
    for (const auto &image : (*parsed)->searchXPath(QStringLiteral("//img | //src"))) {
        const std::optional<QString> classes = image->attribute(QStringLiteral("class"));
        if (classes && (*classes == u"mini_thumbnail" || *classes == u"wp-smiley"))
            continue;
        const QString markup = image->toHTML().value_or(QString());
        if (!markup.isEmpty())
            result.remove(markup);
    }
    return result;
}

// The body's text with each link's text marked at its first occurrence.
inline std::optional<AttributedString> attributedString(const QString &html)
{
    const auto parsed = HTML(trimmedLineFeeds(html), std::nullopt, StringEncoding::utf8);
    if (!parsed)
        return std::nullopt;
    const auto body = (*parsed)->firstXPath(QStringLiteral("//body"));
    if (!body)
        return std::nullopt;
    const std::optional<QString> bodyText = body->text();
    if (!bodyText)
        return std::nullopt;
    const QString text = trimmedLineFeeds(*bodyText);
    TextAttributes base;
    base.font = Font().body();
    base.foregroundColor = Color::textColor();
    base.paragraphStyle = ParagraphStyle{1.2};
    AttributedString result(text, base);
    for (const auto &anchor : body->searchXPath(QStringLiteral("//a | //href"))) {
        const std::optional<QString> linkText = anchor->textContent();
        const std::optional<QString> href = anchor->attribute(QStringLiteral("href"));
        if (!linkText || linkText->isEmpty() || !href)
            continue;
        const std::optional<QUrl> url = JSONReader::url(*href);
        const qsizetype at = text.indexOf(*linkText);
        if (!url || at < 0)
            continue;
        TextAttributes link;
        link.foregroundColor = Color::main();
        link.link = *url;
        result.addAttributes(link, at, linkText->size());
    }
    return result;
}

} // namespace LiteralRendering
