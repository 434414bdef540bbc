#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QUrl>

#include <optional>
#include <vector>

struct ParagraphStyle {
    qreal lineSpacing = 0; // extra space between lines, in points
    bool operator==(const ParagraphStyle &) const = default;
};

// The attributes of a stretch of text; an absent one is not set there.
struct TextAttributes {
    std::optional<QFont> font;
    std::optional<QColor> foregroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<QUrl> link; // TepoLinkAttribute

    // Takes every attribute that `other` sets; the others stay.
    void merge(const TextAttributes &other);
    bool operator==(const TextAttributes &) const = default;
};

// Text with attributes over ranges of it. Positions and lengths count UTF-16
// code units, as QString does. The runs cover the whole text, each holding
// the attributes of its characters; neighbouring runs differ.
class AttributedString {
public:
    struct Run {
        qsizetype location = 0;
        qsizetype length = 0;
        TextAttributes attributes;
        bool operator==(const Run &) const = default;
    };
    struct LinkRun {
        qsizetype location = 0;
        qsizetype length = 0;
        QUrl url;
    };

    AttributedString() = default;
    explicit AttributedString(QString string, const TextAttributes &attributes = {});

    const QString &string() const { return m_string; }
    qsizetype length() const { return m_string.size(); }
    bool isEmpty() const { return m_string.isEmpty(); }

    // Sets `attributes` over the range, replacing what the range held of the
    // same attributes. A range reaching outside the text is clipped.
    void addAttributes(const TextAttributes &attributes, qsizetype location, qsizetype length);

    // Marks ranges as links: the same as calling addAttributes() for each mark
    // in order with `attributes` and the mark's URL as the link, but in one
    // pass over the text and the marks however many there are.
    struct LinkMark {
        qsizetype location = 0;
        qsizetype length = 0;
        QUrl url;
    };
    void addLinks(const TextAttributes &attributes, const std::vector<LinkMark> &marks);

    const std::vector<Run> &runs() const { return m_runs; }
    TextAttributes attributes(qsizetype position) const;
    // The stretches where the link attribute is set; neighbouring characters
    // with an equal URL form one stretch, whatever their other attributes.
    std::vector<LinkRun> linkRuns() const;

    // The runs as formats for laying out the text with QTextLayout.
    QList<QTextLayout::FormatRange> formats() const;

    bool operator==(const AttributedString &) const = default;

private:
    // Splits the run holding `position` so that a run starts there; returns its index.
    std::size_t splitAt(qsizetype position);
    void coalesce();

    QString m_string;
    std::vector<Run> m_runs;
};
