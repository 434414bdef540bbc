/*
 * Serves the interface's colours from two sources: named ones from the program's colour catalogue
 * and system ones from the application palette. A named colour is looked up on its first use and
 * kept as a light and dark pair; each call then picks the variant by isDarkAppearance(). A change
 * of palette therefore shows at the next call, except in the separator colour.
 */
#include "TepoKit/Model/Color.h"

#include "TepoKit/Model/ColorCatalogue.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

NamedColor required(const char *name)
{
    const auto color = ColorCatalogue::program().color(QString::fromLatin1(name));
    if (!color)
        qFatal("The program's colour catalogue has no colour \"%s\"", name);
    return *color;
}

std::optional<QColor> optional(const std::optional<NamedColor> &color)
{
    if (!color)
        return std::nullopt;
    return color->resolved(Color::isDarkAppearance());
}

QPalette palette()
{
    return QGuiApplication::palette();
}

} // namespace

// The returned reference points into the function's static pair, so it stays valid, but it keeps
// naming the variant chosen at the call; ask again after a change of appearance.
#define TEPO_REQUIRED_COLOR(function, name)                                                                            \
    const QColor &Color::function()                                                                                    \
    {                                                                                                                  \
        static const NamedColor color = required(name);                                                                \
        return color.resolved(isDarkAppearance());                                                                     \
    }

TEPO_REQUIRED_COLOR(main, "main")
TEPO_REQUIRED_COLOR(accentLight, "accentLight")
TEPO_REQUIRED_COLOR(accentSuperLight, "accentSuperLight")
TEPO_REQUIRED_COLOR(accent, "accent")
TEPO_REQUIRED_COLOR(yellow, "yellow")
TEPO_REQUIRED_COLOR(accentDark, "accentDark")

#undef TEPO_REQUIRED_COLOR

std::optional<QColor> Color::buttonColor()
{
    // A missing colour is remembered too: the catalogue is asked once either way.
    static const std::optional<NamedColor> color = ColorCatalogue::program().color(QStringLiteral("whiteTransparent"));
    return optional(color);
}

std::optional<QColor> Color::successColor()
{
    static const std::optional<NamedColor> color = ColorCatalogue::program().color(QStringLiteral("success"));
    return optional(color);
}

QColor Color::textColor()
{
    return palette().color(QPalette::Text);
}

QColor Color::secondaryTextColor()
{
    return palette().color(QPalette::PlaceholderText);
}

QColor Color::backgroundColor()
{
    return palette().color(QPalette::Base);
}

const QColor &Color::separatorColor()
{
    static const QColor color = palette().color(QPalette::Mid);
    return color;
}

bool Color::isDarkAppearance()
{
    // Lightness runs from 0 to 255: a window of #202020 gives 32 and is dark, #f0f0f0 gives 240
    // and is light.
    return palette().color(QPalette::Window).lightness() < 128;
}
