#include "Platform/Core/ManualAnimationDriver.h"
#include "Platform/UI/MenuBuilder.h"
#include "Platform/UI/WindowScene.h"
#include "Tepo/App/MainMenuBuilder.h"
#include "Tepo/Helper/AppResources.h"
#include "Tepo/Navigator/AppNavigator.h"
#include "Tepo/ViewController/LoginView.h"
#include "Tepo/ViewController/TabBarViewController.h"
#include "TepoKit/Model/UserSettings.h"
#include "tests/support/DesktopPalettes.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SharedStandInTest.h"
#include "tests/support/StandInAccount.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The window with the open popup menu drawn where it shows.
QPixmap withPopup(QWidget *window, QWidget *popup)
{
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    painter.drawPixmap(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    return picture;
}

class KeyboardFocusTest : public SharedStandInTest<KeyboardFocusTest> {
protected:
    void SetUp() override
    {
        SharedStandInTest::SetUp();
        if (HasFatalFailure())
            return;
        AppResources::registerResources();
        StandInAccount::useService(service());
    }
    void TearDown() override
    {
        delete scene;
        QApplication::setPalette(DesktopPalettes::light());
        SharedStandInTest::TearDown();
    }

    void openMainWindow()
    {
        scene = new WindowScene;
        auto *window = new Window;
        scene->setWindow(window);
        MenuBuilder menu(QStringLiteral("Tepo"));
        MainMenuBuilder().buildMenu(menu);
        menu.fill(scene->menuBar());
        navigator = new AppNavigator(window, scene, UserSettings::shared(), Device::current(),
                                     NotificationCenter::defaultCenter(), scene);
        navigator->setupMainWindow();
        scene->resize(900, 640);
        scene->makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowActive(scene));
        tabs = navigator->tabBarViewController();
    }
    // The sheet shown over the tabs or over the whole window.
    ViewController *sheet() const
    {
        if (ViewController *shown = tabs ? tabs->presentedViewController() : nullptr)
            return shown;
        return scene->window()->rootViewController()->presentedViewController();
    }
    // Sheets fade in and out; they are looked at once the fade is over.
    void settle() { animations.advance(std::chrono::milliseconds(2 * ViewController::presentationMilliseconds)); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The window's own focus: the offscreen platform leaves a closed
        // popup as the active window.
        QWidget *target = scene->focusWidget() ? scene->focusWidget() : scene;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    ManualAnimationDriver animations;
    WindowScene *scene = nullptr;
    AppNavigator *navigator = nullptr;
    TabBarViewController *tabs = nullptr;
};

} // namespace

// By keys alone, in both palettes: the settings open on their first row and
// the sign-in sheet in its field, each with the focus drawn, and Escape
// closes each; F10 opens the first menu, and Escape gives the focus back.
TEST_F(KeyboardFocusTest, TheMenuBarAndTheSheetsOpenByKeysWithTheFocusShown)
{
    for (const DesktopPalettes::Look &look : DesktopPalettes::both()) {
        SCOPED_TRACE(look.name);
        QApplication::setPalette(look.palette);
        openMainWindow();
        if (HasFatalFailure())
            return;

        QWidget *list = scene->focusWidget();
        ASSERT_TRUE(list) << "the window opens with the focus in its list";
        press(Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(runUntil([this] { return sheet() && sheet()->view()->isVisible(); }));
        settle();
        auto *firstRow = qobject_cast<QAbstractButton *>(scene->focusWidget());
        ASSERT_TRUE(firstRow);
        EXPECT_EQ(firstRow->text(), QStringLiteral("Post to a WordPress blog"));
        EXPECT_TRUE(scene->testAttribute(Qt::WA_KeyboardFocusChange)) << "the focus frame is drawn";
        saveScreenshot(scene, QStringLiteral("keyboard-settings-%1").arg(QLatin1String(look.name)));
        press(Qt::Key_Escape);
        ASSERT_TRUE(runUntil([this] { return !sheet(); }));
        EXPECT_EQ(scene->focusWidget(), list);

        navigator->showLogin();
        ASSERT_TRUE(runUntil([this] { return sheet() && sheet()->view()->isVisible(); }));
        settle();
        auto *login = qobject_cast<LoginView *>(sheet()->view());
        ASSERT_TRUE(login);
        EXPECT_EQ(scene->focusWidget(), static_cast<QWidget *>(login->textField()));
        saveScreenshot(scene, QStringLiteral("keyboard-sign-in-%1").arg(QLatin1String(look.name)));
        press(Qt::Key_Escape);
        ASSERT_TRUE(runUntil([this] { return !sheet(); }));
        settle();

        // Last: on the offscreen platform the closed menu stays the active
        // window, and the focus would no longer be drawn.
        QWidget *focusBefore = scene->focusWidget();
        press(Qt::Key_F10);
        ASSERT_TRUE(runUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        EXPECT_EQ(menu->objectName(), Menu::application);
        withPopup(scene, menu)
            .save(QDir(QCoreApplication::applicationDirPath())
                      .absoluteFilePath(
                          QStringLiteral("../screenshots/keyboard-menu-f10-%1.png").arg(QLatin1String(look.name))));
        // Escape closes the menu, leaving its title highlighted in the bar;
        // a second one gives the focus back.
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(runUntil([] { return !QApplication::activePopupWidget(); }));
        EXPECT_EQ(scene->focusWidget(), scene->menuBar());
        press(Qt::Key_Escape);
        EXPECT_EQ(scene->focusWidget(), focusBefore);

        delete scene;
        scene = nullptr;
        tabs = nullptr;
    }
}
