#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// A pictogram by its system symbol name, drawn in one colour: the artwork a
// program ships as ":/symbols/NAME.svg", else the icon theme's icon of that
// name. A value; equal when the names are.
class Image {
public:
    Image() = default;
    static Image systemName(const QString &name);

    const QString &name() const { return m_name; }
    bool isNull() const { return m_icon.isNull(); }
    QIcon icon() const { return m_icon; }
    // The pictogram at `size` (device-independent pixels), filled with `color`.
    QPixmap pixmap(const QSize &size, const QColor &color, qreal devicePixelRatio = 1.0) const;

    bool operator==(const Image &other) const { return m_name == other.m_name; }

private:
    QString m_name;
    QIcon m_icon;
};
