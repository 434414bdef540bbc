#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>

#include <optional>

// A colour with a variant for light and one for dark appearance.
struct NamedColor {
    QColor light;
    QColor dark;
    const QColor &resolved(bool darkAppearance) const { return darkAppearance ? dark : light; }
};

// The named colours of a program, read from a JSON object that maps each
// name to {"light": "#rrggbb", "dark": "#rrggbb"} ("#aarrggbb" with alpha).
// An entry without both readable variants is not a colour.
class ColorCatalogue {
public:
    static ColorCatalogue fromJson(const QByteArray &json);
    // The running program's catalogue: its resource ":/Colors.json" when it
    // ships one, otherwise the framework's own ":/TepoKit/Colors.json".
    static const ColorCatalogue &program();

    std::optional<NamedColor> color(const QString &name) const;

private:
    QHash<QString, NamedColor> m_colors;
};
