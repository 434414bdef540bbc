#pragma once

#include "TepoKit/Model/AttributedString.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

// The HTML of one post and what the interface shows of it: its image and
// video addresses, its display text with marked links, and its image
// descriptions. Immutable; every operation parses its own document, so it may
// be used from any thread.
class HTMLContent {
public:
    struct TextLink {
        QString text;
        QUrl url;
        bool operator==(const TextLink &) const = default;
    };

    // Finds the image and video links; HTML that does not parse has none.
    HTMLContent(QString rawHTMLString, QString itemID);

    const QString &rawHTMLString() const { return m_rawHTMLString; }
    const QString &itemID() const { return m_itemID; }
    // In document order. Images of the classes "mini_thumbnail" and
    // "wp-smiley" (the whole class attribute) are left out.
    const QList<QUrl> &imageLinks() const { return m_imageLinks; }
    const QList<QUrl> &videoLinks() const { return m_videoLinks; }
    // The "alt" text of each of imageLinks(), in the same order; empty where
    // an image has none.
    const QStringList &imageAltTexts() const { return m_imageAltTexts; }

    // `html` with the markup of its images cut out, where it is written as the
    // parser would write it again; unparsable HTML is returned unchanged.
    static QString htmlStringWithoutImages(const QString &html);
    // The body text of `html` in the body font and the text colour with 1.2
    // points of line spacing; each link's text is marked at its first
    // occurrence with the link colour and the link's URL. None when the HTML
    // does not parse or has no body text.
    static std::optional<AttributedString> attributedString(const QString &fromHTML);
    // Both of the above on this post's HTML, except that a paragraph left
    // empty by its cut images leaves no gap: paragraphs stay one blank line
    // apart, and no blank line is left at either end.
    std::optional<AttributedString> attributedStringWithoutImages() const;
    // The "alt" text of every image, empty ones included, in document order.
    QStringList imageDescs() const;

    // The marked links of a display text, in text order.
    static QList<TextLink> textLinks(const AttributedString &string);
    static QList<TextLink> textLinks(const std::optional<AttributedString> &string);

    // The display text without images (empty when there is none) and the image
    // descriptions, as the operations above give them, but sharing one parse of
    // the HTML wherever that cannot change the result.
    struct Rendering {
        AttributedString content;
        QStringList imageDescs;
    };
    Rendering render() const;
    // A new content together with its rendering, for a post read from the
    // service: the same values as the constructor and render() give.
    static std::pair<std::shared_ptr<const HTMLContent>, Rendering> makeRendered(QString rawHTMLString, QString itemID);

    // The cache form: "rawHTMLString", "itemID", "imageLinks", "videoLinks",
    // "imageAltTexts".
    // Decoding takes the stored links as they are, without parsing.
    QJsonObject encode() const;
    static std::shared_ptr<HTMLContent> decode(const QJsonValue &value);

    // For std::make_shared, which keeps the content and its count in one
    // block: only this class can make the key.
    class Key {
        friend class HTMLContent;
        explicit Key() = default;
    };
    HTMLContent(Key, QString rawHTMLString, QString itemID, QList<QUrl> imageLinks, QList<QUrl> videoLinks,
                QStringList imageAltTexts = {});

private:
    QString m_rawHTMLString;
    QString m_itemID;
    QList<QUrl> m_imageLinks;
    QList<QUrl> m_videoLinks;
    QStringList m_imageAltTexts;
};
