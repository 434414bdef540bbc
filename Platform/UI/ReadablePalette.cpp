/*
 * Keeps the application's placeholder text legible by raising its contrast when the palette falls
 * short. Installing puts one filter on the application and corrects the palette at once; later
 * palette changes come through eventFilter to apply. A new palette is set only if readable altered
 * something, and readable leaves the choice of colour to readableGrey.
 */
#include "Platform/UI/ReadablePalette.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace {

double luminance(const QColor &colour)
{
    // Undoes the sRGB curve, since the weights below hold for linear light only.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

QColor mix(const QColor &from, const QColor &to, double amount)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            float(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

// The grey as drawn on the base, moved towards the text colour until it
// reads on both the base and the window colour.
QColor readableGrey(const QColor &grey, const QColor &text, const QColor &base, const QColor &window)
{
    const QColor drawn = ReadablePalette::over(grey, base);
    const auto reads = [&](const QColor &colour) {
        // A little above the limit, so rounding in a renderer cannot pull it under.
        const double wanted = ReadablePalette::minimumContrast + 0.1;
        return ReadablePalette::contrast(colour, base) >= wanted && ReadablePalette::contrast(colour, window) >= wanted;
    };
    // A grey that passes is returned as it came, transparency included, so a good palette compares
    // equal in apply and nothing is set.
    if (reads(drawn))
        return grey;
    const QColor ink = ReadablePalette::over(text, base);
    // Forty steps of 2.5 percent, stopping at the first mix that passes, the one nearest the
    // original grey. Step 40 is the text colour itself, so the return after the loop serves
    // palettes whose own text misses the target.
    for (int step = 1; step <= 40; ++step) {
        const QColor candidate = mix(drawn, ink, step / 40.0);
        if (reads(candidate))
            return candidate;
    }
    return ink;
}

} // namespace

void ReadablePalette::install()
{
    static ReadablePalette *installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new ReadablePalette(qApp);
    qApp->installEventFilter(installed);
    installed->apply();
}

double ReadablePalette::contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21 and equal colours give 1; putting the
    // larger on top makes the order of the arguments irrelevant.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadablePalette::over(const QColor &colour, const QColor &background)
{
    return mix(background, QColor(colour.red(), colour.green(), colour.blue()), colour.alphaF());
}

QPalette ReadablePalette::readable(QPalette palette)
{
    // Disabled text is exempt, and looks disabled by being faint.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::PlaceholderText,
                         readableGrey(palette.color(group, QPalette::PlaceholderText),
                                      palette.color(group, QPalette::Text), palette.color(group, QPalette::Base),
                                      palette.color(group, QPalette::Window)));
    }
    return palette;
}

bool ReadablePalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        apply();
    return false;
}

void ReadablePalette::apply()
{
    if (m_applying)
        return;
    const QPalette current = QApplication::palette();
    const QPalette wanted = readable(current);
    if (wanted == current)
        return;
    // Setting the palette sends another palette change, which would lead back into this method;
    // the flag stops that.
    m_applying = true;
    QApplication::setPalette(wanted);
    m_applying = false;
}
