#include "TepoKit/Model/Font.h"

#include "TepoKit/Model/PreferredTextSize.h"

#include <QFontDatabase>

#include <vector>

namespace {

using Style = PreferredTextSize::TextStyle;

QFont systemFont(qreal size, QFont::Weight weight, Style style, bool italic = false)
{
    // The system font's family and settings, looked up once; sizes and
    // weights are set on a copy.
    static const QFont base = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Fonts of the same size and style share their data: every post's text
    // carries its font, and a long timeline then holds one copy of it
    // instead of one per post. Kept per thread (no lock), and a text size
    // changed often enough starts the list afresh.
    struct Made {
        qreal points;
        QFont::Weight weight;
        bool italic;
        QFont font;
    };
    constexpr std::size_t mostKept = 32;
    thread_local std::vector<Made> made;
    const qreal points = size * PreferredTextSize::scale(style);
    for (const Made &font : made) {
        if (font.points == points && font.weight == weight && font.italic == italic)
            return font.font;
    }
    QFont font = base;
    font.setPointSizeF(points);
    font.setWeight(weight);
    font.setItalic(italic);
    if (made.size() >= mostKept)
        made.clear();
    made.push_back({points, weight, italic, font});
    return font;
}

} // namespace

QFont Font::body() const
{
    return systemFont(m_bodySize, QFont::Normal, Style::body);
}
QFont Font::boldBody() const
{
    return systemFont(m_bodySize, QFont::Bold, Style::body);
}
QFont Font::italicBody() const
{
    return systemFont(m_bodySize, QFont::Normal, Style::body, true);
}
QFont Font::name() const
{
    // Sharing the headline style keeps name(), username() and time() in proportion when the scale
    // changes.
    return systemFont(17, QFont::DemiBold, Style::headline);
}
QFont Font::username() const
{
    return systemFont(14, QFont::Medium, Style::headline);
}
QFont Font::time() const
{
    return systemFont(11, QFont::Normal, Style::headline);
}
QFont Font::loading() const
{
    return systemFont(15, QFont::Bold, Style::body);
}
