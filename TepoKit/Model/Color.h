#pragma once

#include <QColor>

#include <optional>

// The shared colours of the interface. Named colours come from the running
// program's colour catalogue (ColorCatalogue::program()) and are read once;
// the variant for the current appearance is given. System colours come from
// the application's palette on every read (the separator's once).
class Color {
public:
    // Required named colours: a program without them is built wrongly, and
    // the first read of a missing one stops it.
    static const QColor &main();
    static const QColor &accentLight();
    static const QColor &accentSuperLight();
    static const QColor &accent();
    static const QColor &yellow();
    static const QColor &accentDark();

    // Optional named colours: none when the catalogue lacks them.
    static std::optional<QColor> buttonColor();  // "whiteTransparent"
    static std::optional<QColor> successColor(); // "success"

    static QColor textColor();
    static QColor secondaryTextColor();
    static QColor backgroundColor();
    static const QColor &separatorColor();

    // Dark when the application's palette has a dark window colour.
    static bool isDarkAppearance();
};
