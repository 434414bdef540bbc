#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

// Keeps the application's grey secondary text (help texts, explanations,
// placeholders, counters: the palette's placeholder colour) readable: at
// least 4.5:1 against the base and window colours, in whatever palette the
// desktop hands over, light or dark. A grey that already reads well is kept;
// one that does not is moved towards the text colour just far enough, so it
// stays a grey of the same look. Applied again whenever the desktop's palette
// changes.
class ReadablePalette : public QObject {
    Q_OBJECT
public:
    // Installs it on the application once; later calls do nothing.
    static void install();

    static constexpr double minimumContrast = 4.5;

    // The contrast ratio of two opaque colours, 1 to 21.
    static double contrast(const QColor &a, const QColor &b);
    // `colour` laid over `background` as it is drawn (its alpha blended).
    static QColor over(const QColor &colour, const QColor &background);
    // `palette` with readable placeholder colours.
    static QPalette readable(QPalette palette);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void apply();
    bool m_applying = false;
};
