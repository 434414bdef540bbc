#include "Platform/Core/DrawingIconEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>
#include <QThread>

namespace {
constexpr qsizetype maximumKept = 32;
} // namespace

struct DrawingIconEngine::Drawing {
    explicit Drawing(const QString &path) : renderer(path) {}
    QSvgRenderer renderer;
    QHash<QString, QPixmap> pixmaps;
};

DrawingIconEngine::DrawingIconEngine(const QString &path) : m_drawing(std::make_shared<Drawing>(path)) {}

QIcon DrawingIconEngine::shipped(const QString &name)
{
    const bool shared = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    static QHash<QString, QIcon> icons;
    if (shared) {
        if (const auto found = icons.constFind(name); found != icons.constEnd())
            return *found;
    }
    const QString path = QStringLiteral(":/symbols/%1.svg").arg(name);
    if (!QFile::exists(path))
        return {};
    QIcon icon(new DrawingIconEngine(path));
    if (shared)
        icons.insert(name, icon);
    return icon;
}

QSize DrawingIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    QSize actual = m_drawing->renderer.defaultSize();
    if (!actual.isNull())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QPixmap DrawingIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // The looks other than the normal one are the style's from the palette,
    // so they are kept by palette: a change to dark draws them again.
    const qint64 palette = mode == QIcon::Normal ? 0 : QGuiApplication::palette().cacheKey();
    const QString key = QStringLiteral("%1x%2/%3/%4").arg(size.width()).arg(size.height()).arg(int(mode)).arg(palette);
    if (const auto found = m_drawing->pixmaps.constFind(key); found != m_drawing->pixmaps.constEnd())
        return *found;
    // A handful of sizes and looks are asked for; more means sizes that
    // change (an animation, palettes come and gone): none is worth keeping.
    if (m_drawing->pixmaps.size() >= maximumKept)
        m_drawing->pixmaps.clear();
    const QSize actual = actualSize(size, mode, state);
    if (!m_drawing->renderer.isValid() || actual.isEmpty())
        return {};
    QPixmap drawn(actual);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    m_drawing->renderer.render(&painter);
    painter.end();
    // Disabled, active and selected looks are made as for any icon of one
    // picture: by the widget style when the program has one (greyed out on
    // the palette), else by Qt's own.
    if (mode != QIcon::Normal) {
        const QPixmap generated = QIcon(drawn).pixmap(actual, 1.0, mode, state);
        if (!generated.isNull())
            drawn = generated;
    }
    m_drawing->pixmaps.insert(key, drawn);
    return drawn;
}

void DrawingIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    const QSize shown = drawn.deviceIndependentSize().toSize();
    painter->drawPixmap(
        QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2, (rect.height() - shown.height()) / 2), shown),
        drawn);
}

QIconEngine *DrawingIconEngine::clone() const
{
    return new DrawingIconEngine(*this);
}

QString DrawingIconEngine::key() const
{
    return QStringLiteral("DrawingIconEngine");
}

bool DrawingIconEngine::isNull()
{
    return !m_drawing->renderer.isValid();
}
