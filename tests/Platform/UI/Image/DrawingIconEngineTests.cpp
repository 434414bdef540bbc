/*
 * Renders one small SVG through DrawingIconEngine and compares the result with what the
 * application's style makes of the same pixmap. The normal look is checked by pixel and cache key,
 * and then serves as the source from which styleLook() computes the expected disabled and selected
 * looks. A palette change in the middle checks that a disabled look drawn earlier is not handed
 * out again.
 */
#include "Platform/Core/DrawingIconEngine.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A red square on a clear ground, as the shipped pictograms are drawn.
constexpr char square[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                          R"(<rect x="2" y="2" width="12" height="12" fill="#d00000"/></svg>)";

// Reads the application's palette at each call, so the expected image follows a setPalette() made
// just before it.
QImage styleLook(QIcon::Mode mode, const QPixmap &normal)
{
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, normal, &option).toImage();
}

} // namespace

// The engine draws without widgets (it serves the frameworks too), yet a
// disabled pictogram must look as the style greys any other icon, and follow
// a change of palette.
TEST(DrawingIconEngine, DrawsEachLookOnceAndTheOthersAsTheStyleDoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("square.svg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(square);
    file.close();

    const QIcon icon(new DrawingIconEngine(path));
    const QSize size(24, 24);
    const QPixmap normal = icon.pixmap(size, 1.0);
    ASSERT_EQ(normal.size(), size);
    // The square spans 2 to 14 of 16 units, which at 24 pixels becomes 3 to 21, so (12, 12) lies
    // well inside the fill, away from blended edges.
    EXPECT_EQ(normal.toImage().pixelColor(12, 12), QColor(0xd0, 0, 0));
    EXPECT_EQ(QIcon(icon).pixmap(size, 1.0).cacheKey(), normal.cacheKey()) << "a copy draws again";

    const QPixmap disabled = icon.pixmap(size, 1.0, QIcon::Disabled);
    EXPECT_EQ(disabled.toImage(), styleLook(QIcon::Disabled, normal));
    EXPECT_NE(disabled.toImage(), normal.toImage());
    EXPECT_EQ(icon.pixmap(size, 1.0, QIcon::Selected).toImage(), styleLook(QIcon::Selected, normal));

    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Disabled, QPalette::Window, QColor(0x20, 0x20, 0x20));
    QApplication::setPalette(dark);
    const QPixmap darkDisabled = icon.pixmap(size, 1.0, QIcon::Disabled);
    EXPECT_EQ(darkDisabled.toImage(), styleLook(QIcon::Disabled, normal));
    EXPECT_NE(darkDisabled.toImage(), disabled.toImage()) << "the light palette's look kept after a change to dark";
    // The palette belongs to the whole application, so it is put back for the tests that run after
    // this one.
    QApplication::setPalette(light);

    EXPECT_TRUE(QIcon(new DrawingIconEngine(dir.filePath(QStringLiteral("none.svg")))).isNull());
    EXPECT_TRUE(DrawingIconEngine::shipped(QStringLiteral("no.such.pictogram")).isNull());
}
