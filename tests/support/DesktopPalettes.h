#pragma once

#include <QList>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

// The palettes a desktop hands over, for tests that look at the program in
// both: the light one Qt starts with, and a dark one built as platform themes
// build theirs (placeholder text as the text colour at half strength,
// disabled text grey).
namespace DesktopPalettes {

inline QPalette light()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

inline QPalette dark()
{
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xee, 0xee, 0xee);
    QPalette palette(text, QColor(0x35, 0x35, 0x35), QColor(0x50, 0x50, 0x50), QColor(0x18, 0x18, 0x18),
                     QColor(0x30, 0x30, 0x30), text, Qt::white, base, window);
    QColor placeholder = text;
    placeholder.setAlpha(128);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xb8));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return palette;
}

// Both, each named ("light", "dark") for traces and screenshot names.
struct Look {
    const char *name;
    QPalette palette;
};

inline QList<Look> both()
{
    return {{"light", light()}, {"dark", dark()}};
}

} // namespace DesktopPalettes
