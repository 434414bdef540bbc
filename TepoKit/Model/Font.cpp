/*
 * Builds the interface fonts: each getter hands a point size, weight and text style to one shared
 * helper.
 */
#include "TepoKit/Model/Font.h"

#include "TepoKit/Model/PreferredTextSize.h"

#include <QFontDatabase>

namespace {

using Style = PreferredTextSize::TextStyle;

// The first call needs a running QGuiApplication, because it reads the font database.
QFont systemFont(qreal size, QFont::Weight weight, Style style, bool italic = false)
{
    // The system font's family and settings, looked up once; sizes and
    // weights are set on a copy.
    static const QFont base = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QFont font = base;
    // The scale is asked for on each call; a scale of 1.5 would turn 16 pt into 24 pt.
    font.setPointSizeF(size * PreferredTextSize::scale(style));
    font.setWeight(weight);
    font.setItalic(italic);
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
