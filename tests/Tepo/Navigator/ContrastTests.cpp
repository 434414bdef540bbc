/*
 * Opens the application's real screens in a light and a dark palette and reports each text whose
 * contrast is too low. The window is rendered to an image; for each visible widget the background
 * is read from those pixels, while the text colour comes from the palette or the post's
 * attributes, because antialiased glyphs have no single colour to sample. The fixture signs in to
 * a local service, opens and closes the sheets, and moves animations on by hand. A screen must
 * have its content and be fully faded in before it is measured, so waiting and advancing come
 * before each check.
 */
#include "Platform/Core/ManualAnimationDriver.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ReadablePalette.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/WindowScene.h"
#include "Tepo/Helper/AppResources.h"
#include "Tepo/Navigator/AppNavigator.h"
#include "Tepo/ViewController/TabBarViewController.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoUIKit/View/LinkLabel.h"
#include "tests/support/DesktopPalettes.h"
#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StandInAccount.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Large text (18 pt, or 14 pt bold) needs 3:1, all other text 4.5:1.
double neededContrast(const QFont &font)
{
    // QFontInfo reports the size the font really gets, which also works for fonts set in pixels,
    // whose own point size is -1. Bold text at 14 points passes with 3:1, while regular text at 14
    // points needs the stricter minimum.
    const double points = QFontInfo(font).pointSizeF();
    return points >= 18 || (font.bold() && points >= 14) ? 3.0 : ReadablePalette::minimumContrast;
}

// The colour that covers most of the widget's rectangle in the rendered
// window: the background its text is drawn on.
QColor backgroundOf(const QImage &rendered, const QWidget *top, const QWidget *widget)
{
    const qreal ratio = rendered.devicePixelRatio();
    // The area is in logical units and the image in device pixels. With a ratio of 2, a widget 20
    // high at y 10 has bottom() 29, so the rows run from 20 up to but not including 60.
    const QRect area(widget->mapTo(top, QPoint(0, 0)), widget->size());
    QHash<QRgb, int> counts;
    for (int y = int(area.top() * ratio); y < int((area.bottom() + 1) * ratio); ++y) {
        for (int x = int(area.left() * ratio); x < int((area.right() + 1) * ratio); ++x) {
            // A widget can reach past the window's edge, where the image has no pixels to read.
            if (rendered.rect().contains(x, y))
                ++counts[rendered.pixel(x, y)];
        }
    }
    QRgb most = 0;
    // Starting below zero lets the first colour win whatever its count. If the area lies wholly
    // outside the image, nothing is counted and the result is black.
    int seen = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > seen) {
            seen = it.value();
            most = it.key();
        }
    }
    return QColor::fromRgb(most);
}

// The font travels with the colour because the contrast a text needs depends on its size and
// weight.
struct Text {
    QString what;
    QColor colour;
    QFont font;
};

// Every text the widget shows, with the colour it is drawn in.
QList<Text> textsOf(const QWidget *widget)
{
    // Qt paints a widget from the palette group that matches its window's state, so reading the
    // active colours for an inactive window could judge colours that are not on screen.
    const QPalette::ColorGroup group = widget->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QPalette &palette = widget->palette();
    // Keeps a fault on one line: line breaks and runs of spaces become single spaces, and the text
    // is cut at 40 characters.
    const auto shown = [](const QString &text) { return text.simplified().left(40); };
    QList<Text> texts;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (!label->text().isEmpty())
            texts.append({QStringLiteral("label ") + shown(label->text()),
                          palette.color(group, label->foregroundRole()), label->font()});
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (!button->text().isEmpty())
            texts.append({QStringLiteral("button ") + shown(button->text()), palette.color(group, QPalette::ButtonText),
                          button->font()});
    } else if (const auto *field = qobject_cast<const QLineEdit *>(widget)) {
        // A placeholder is drawn only while the field is empty, so each field gives either its
        // text or its placeholder, never both.
        if (!field->text().isEmpty())
            texts.append(
                {QStringLiteral("field ") + shown(field->text()), palette.color(group, QPalette::Text), field->font()});
        else if (!field->placeholderText().isEmpty())
            texts.append({QStringLiteral("placeholder ") + shown(field->placeholderText()),
                          palette.color(group, QPalette::PlaceholderText), field->font()});
    } else if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget)) {
        if (!edit->toPlainText().isEmpty())
            texts.append({QStringLiteral("text ") + shown(edit->toPlainText()), palette.color(group, QPalette::Text),
                          edit->font()});
        else if (!edit->placeholderText().isEmpty())
            texts.append({QStringLiteral("placeholder ") + shown(edit->placeholderText()),
                          palette.color(group, QPalette::PlaceholderText), edit->font()});
    } else if (const auto *post = qobject_cast<const LinkLabel *>(widget); post && post->attributedText()) {
        // Each run is judged by itself, since a link may have its own colour and font while the
        // words around it use the label's.
        for (const auto &run : post->attributedText()->runs()) {
            const QString part = post->attributedText()->string().mid(run.location, run.length);
            // A run of spaces or line breaks draws nothing that could be hard to read.
            if (part.trimmed().isEmpty())
                continue;
            texts.append({QStringLiteral("post text ") + shown(part),
                          run.attributes.foregroundColor.value_or(palette.color(group, post->foregroundRole())),
                          run.attributes.font.value_or(post->font())});
        }
    }
    return texts;
}

// "label Foo: 3.9:1 (#808080 on #ffffff)" for every text below `root` that
// reads worse than it must.
QStringList unreadable(QWidget *top, QWidget *root)
{
    // Lets pending layout and palette changes take effect before the picture is taken.
    QCoreApplication::processEvents();
    // The whole window is rendered even when only one part is checked, so that a transparent
    // widget is measured against what lies behind it.
    const QImage rendered = top->grab().toImage();
    QStringList faults;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren() leaves out the widget it is called on, which may show text itself.
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        // isVisible() is also true for a row scrolled out of its list. Such a row has an empty
        // visible region, and the pixels at its place would belong to something else.
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0 || widget->visibleRegion().isEmpty())
            continue;
        for (const Text &text : textsOf(widget)) {
            const QColor background = backgroundOf(rendered, top, widget);
            // The text colour is put over the background first, because a translucent one, as
            // placeholders often have, looks paler than its own values say. Half-transparent black
            // on white reads as a mid grey of about 4:1, not as black at 21:1.
            const QColor drawn = ReadablePalette::over(text.colour, background);
            const double ratio = ReadablePalette::contrast(drawn, background);
            if (ratio < neededContrast(text.font))
                faults << QStringLiteral("%1: %2:1 (%3 on %4)")
                              .arg(text.what)
                              .arg(ratio, 0, 'f', 2)
                              .arg(drawn.name(), background.name());
        }
    }
    return faults;
}

class ContrastTest : public SharedStandInTest<ContrastTest> {
protected:
    void SetUp() override
    {
        SharedStandInTest::SetUp();
        // A failed ASSERT in the base class only leaves the base class's SetUp, so it has to be
        // checked for here before the service is used.
        if (HasFatalFailure())
            return;
        AppResources::registerResources();
        // The service has to be set before signing in, so that the account belongs to it.
        StandInAccount::useService(service());
        StandInAccount::signIn();
        // A muted word, so the mute list shows a row.
        UserSettings::shared()->addToBlacklist(QStringLiteral("heatwave"));
    }
    void TearDown() override
    {
        // Null after a full run, as the test deletes its window itself; it matters when an ASSERT
        // ends the test midway. The muted word, the account and the palette outlast the window and
        // are put back for the tests that follow.
        delete scene;
        UserSettings::shared()->removeWordFromBlacklist(QStringLiteral("heatwave"));
        StandInAccount::signOut();
        QApplication::setPalette(DesktopPalettes::light());
        SharedStandInTest::TearDown();
    }

    void openMainWindow()
    {
        scene = new WindowScene;
        auto *window = new Window;
        scene->setWindow(window);
        navigator = new AppNavigator(window, scene, UserSettings::shared(), Device::current(),
                                     NotificationCenter::defaultCenter(), scene);
        navigator->setupMainWindow();
        // A fixed size keeps the layout, and with it the screenshots, the same for both palettes.
        scene->resize(1000, 760);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scene));
        tabs = navigator->tabBarViewController();
    }
    // The sheet shown over the tabs or over the whole window.
    ViewController *sheet() const
    {
        // The tabs come first because settings and compose are presented from them; a sheet over
        // the whole window hangs on the root controller instead.
        if (ViewController *shown = tabs->presentedViewController())
            return shown;
        return scene->window()->rootViewController()->presentedViewController();
    }
    QWidget *presented() const { return sheet() ? sheet()->view() : nullptr; }
    void closeSheet()
    {
        if (ViewController *shown = sheet())
            shown->dismiss(false);
        // The next sheet may only be opened once this one is gone, or sheet() could still find the
        // old one. With no sheet open, this returns at once.
        ASSERT_TRUE(runUntil([this] { return !sheet(); }));
    }

    // Presses the settings row that opens `title` and waits until it is shown.
    void openFromSettings(const QString &title)
    {
        QAbstractButton *row = nullptr;
        for (QAbstractButton *button : presented()->findChildren<QAbstractButton *>()) {
            // A row may carry its title as an accessible name while its visible text sits in
            // separate labels, so either one counts.
            if (button->accessibleName() == title || button->text() == title)
                row = button;
        }
        ASSERT_TRUE(row) << title.toStdString();
        row->click();
        // Moves the animation of the pushed screen to its end without really waiting for a second.
        animations.advance(std::chrono::milliseconds(1000));
    }

    void expectReadable(QWidget *root, const char *what)
    {
        // The window supplies the picture and root limits which widgets are judged; they are the
        // same for the timeline.
        const QStringList faults = unreadable(scene, root);
        EXPECT_TRUE(faults.isEmpty()) << what << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }

    // Sheets fade in: looked at once they are fully shown.
    ManualAnimationDriver animations;
    WindowScene *scene = nullptr;
    AppNavigator *navigator = nullptr;
    TabBarViewController *tabs = nullptr;
};

} // namespace

// The real screens, rendered in the light and the dark palette: each text's
// colour against the background it is drawn on.
TEST_F(ContrastTest, EveryTextReadsInTheLightAndTheDarkPalette)
{
    for (const DesktopPalettes::Look &look : DesktopPalettes::both()) {
        SCOPED_TRACE(look.name);
        // Set before the window is built, so that colours chosen while the screens are made
        // already follow this palette.
        QApplication::setPalette(look.palette);
        // The application's own colours have to agree with the palette; otherwise the dark round
        // would check light colours on a dark background.
        ASSERT_EQ(Color::isDarkAppearance(), QString::fromLatin1(look.name) == QLatin1String("dark"));
        openMainWindow();
        // The posts arrive from the service after the window is shown. Measuring earlier would
        // pass on an almost empty list.
        ASSERT_TRUE(runUntil([this] {
            return scene->findChildren<LinkLabel *>().size() > 3 && !scene->findChildren<LinkLabel *>()[0]->isHidden();
        }));
        // A focused row, as the keyboard leaves it.
        auto *list = tabs->selectedViewController()->view()->findChild<TableView *>();
        ASSERT_TRUE(list);
        list->setFocus();
        list->setCurrentRow(IndexPath{0, 1});
        expectReadable(scene, "the timeline");
        saveScreenshot(scene, QStringLiteral("contrast-timeline-%1").arg(QLatin1String(look.name)));
        // The other tabs: mentions, favourites, the profile with its header,
        // discover with its title and subtitle.
        for (int index = 1; index < int(tabs->viewControllers().size()); ++index) {
            SCOPED_TRACE(index);
            tabs->select(index);
            QWidget *tab = tabs->selectedViewController()->view();
            // A list can hold labels it does not show, so finding one is not enough: one has to be
            // visible.
            ASSERT_TRUE(runUntil([tab] {
                for (const LinkLabel *text : tab->findChildren<LinkLabel *>()) {
                    if (text->isVisible())
                        return true;
                }
                return false;
            }));
            expectReadable(tab, "a tab");
        }
        tabs->select(0);

        navigator->showSettings(tabs);
        ASSERT_TRUE(runUntil([this] { return presented() && presented()->isVisible(); }));
        // Twice the length of the presentation leaves the fade surely finished. A sheet still half
        // faded would mix with the screen behind it and give false colours.
        animations.advance(std::chrono::milliseconds(2 * ViewController::presentationMilliseconds));
        expectReadable(presented(), "the settings");
        saveScreenshot(scene, QStringLiteral("contrast-settings-%1").arg(QLatin1String(look.name)));
        // The screens pushed inside the settings.
        for (const char *link : {"Muted Words", "Acknowledgements"}) {
            SCOPED_TRACE(link);
            openFromSettings(QString::fromLatin1(link));
            expectReadable(presented(), link);
            // "Muted Words" in the dark palette is saved as "contrast-muted-words-dark".
            saveScreenshot(scene,
                           QStringLiteral("contrast-%1-%2")
                               .arg(QString::fromLatin1(link).toLower().replace(QLatin1Char(' '), QLatin1Char('-')),
                                    QLatin1String(look.name)));
            closeSheet();
            // Closing the sheet drops the settings together with the pushed screen, so they are
            // opened anew for the next link. After the last link this leaves one settings sheet,
            // closed below the loop.
            navigator->showSettings(tabs);
            ASSERT_TRUE(runUntil([this] { return presented() && presented()->isVisible(); }));
            animations.advance(std::chrono::milliseconds(2 * ViewController::presentationMilliseconds));
        }
        closeSheet();

        navigator->showLogin();
        ASSERT_TRUE(runUntil([this] { return presented() && presented()->isVisible(); }));
        animations.advance(std::chrono::milliseconds(2 * ViewController::presentationMilliseconds));
        expectReadable(presented(), "sign-in");
        saveScreenshot(scene, QStringLiteral("contrast-sign-in-%1").arg(QLatin1String(look.name)));
        closeSheet();

        navigator->showCompose();
        ASSERT_TRUE(runUntil([this] { return presented() && presented()->isVisible(); }));
        animations.advance(std::chrono::milliseconds(2 * ViewController::presentationMilliseconds));
        // The text replaces the placeholder, so the colour of a written post is what gets
        // measured.
        if (auto *text = presented()->findChild<QPlainTextEdit *>())
            text->setPlainText(QStringLiteral("Twenty-six characters long"));
        expectReadable(presented(), "compose");
        saveScreenshot(scene, QStringLiteral("contrast-compose-%1").arg(QLatin1String(look.name)));
        closeSheet();

        delete scene;
        // Cleared so that TearDown does not delete the window a second time; the next palette
        // starts with a new one.
        scene = nullptr;
    }
}
