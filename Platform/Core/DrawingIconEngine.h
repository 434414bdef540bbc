#pragma once

#include <QIcon>
#include <QIconEngine>

#include <memory>

// An icon drawn from one scalable drawing, parsed once and kept by every copy
// of the icon, each size and mode drawn once. Qt's own engine for such files
// parses the drawing again for every pixmap it makes, which at start is most
// of what the pictograms of the sidebar, tab bar and toolbar cost. Pixmaps are
// made on the thread that asks; one icon is used on one thread.
class DrawingIconEngine : public QIconEngine {
public:
    explicit DrawingIconEngine(const QString &path);

    // The pictogram a program ships as ":/symbols/NAME.svg", null when there
    // is none. One icon a name on the interface thread, so every place that
    // shows a pictogram (sidebar, tab bar, toolbar, row actions, list types)
    // shares one parsed drawing and what it drew; a new one on other threads.
    static QIcon shipped(const QString &name);

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    struct Drawing;
    std::shared_ptr<Drawing> m_drawing;
};
