/*
 * Lets a screen answer the go-back notification by popping its navigation stack. The observer
 * token sits in a child object of the screen, so Qt deletes it along with the screen.
 */
#include "Tepo/Helper/NavigateBackShortcut.h"

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "Tepo/Helper/MainMenuKeyCommand.h"

#include <QPointer>

namespace {

// Keeps the observation alive as a child of the screen.
class NavigateBackObservation : public QObject {
public:
    using QObject::QObject;
    NotificationCenter::ObserverToken token;
};

} // namespace

void setupNavigateBackShortcut(ViewController *screen, NotificationCenter &with)
{
    if (!screen)
        return;
    auto *observation = new NavigateBackObservation(screen);
    QPointer<ViewController> weak(screen);
    // Asks for the view only if it is loaded, so a notification never makes a screen load one.
    observation->token = with.addObserver(MainMenuKeyCommands::mainMenuNavigateBack, {}, [weak](const Notification &n) {
        if (weak && MainMenuKeyCommands::isMeantFor(n, weak->viewIfLoaded()))
            navigateBack(weak);
    });
}

void navigateBack(ViewController *screen)
{
    if (!screen || !screen->isViewLoaded())
        return;
    QWidget *view = screen->viewIfLoaded();
    // Many screens may observe the same notification; this keeps the hidden ones from popping
    // their stacks too.
    if (!view->isVisible() || !view->window() || !view->window()->isVisible())
        return;
    if (NavigationController *navigation = screen->navigationController())
        navigation->popViewController(true);
}
