/*
 * Parses a colour catalogue from JSON and loads the running program's one from its resources on
 * first use. Unreadable input raises no error: it yields fewer colours, down to an empty
 * catalogue.
 */
#include "TepoKit/Model/ColorCatalogue.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// Stands outside any namespace, as Q_INIT_RESOURCE requires.
static void initTepoKitColorResources()
{
    Q_INIT_RESOURCE(TepoKitColors);
}

namespace {

std::optional<QColor> colorValue(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // QColor::fromString() also takes names such as "red"; unknown text gives an invalid colour,
    // which is dropped below.
    const QColor color = QColor::fromString(value.toString());
    if (!color.isValid())
        return std::nullopt;
    return color;
}

} // namespace

ColorCatalogue ColorCatalogue::fromJson(const QByteArray &json)
{
    ColorCatalogue catalogue;
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const auto light = colorValue(entry.value(QLatin1String("light")));
        const auto dark = colorValue(entry.value(QLatin1String("dark")));
        if (light && dark)
            catalogue.m_colors.insert(it.key(), NamedColor{*light, *dark});
    }
    return catalogue;
}

const ColorCatalogue &ColorCatalogue::program()
{
    static const ColorCatalogue catalogue = [] {
        initTepoKitColorResources();
        QFile own(QStringLiteral(":/Colors.json"));
        QFile framework(QStringLiteral(":/TepoKit/Colors.json"));
        // One file or the other, not a blend: a name missing from the program's own file is not
        // looked up in the framework's.
        QFile &file = own.exists() ? own : framework;
        if (!file.open(QIODevice::ReadOnly))
            return ColorCatalogue();
        return fromJson(file.readAll());
    }();
    return catalogue;
}

std::optional<NamedColor> ColorCatalogue::color(const QString &name) const
{
    const auto it = m_colors.constFind(name);
    if (it == m_colors.constEnd())
        return std::nullopt;
    return *it;
}
