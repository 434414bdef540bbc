#pragma once

#include "Platform/Core/NotificationCenter.h"

class ViewController;

// Going back by the main menu's "Go back": a screen that sets this up pops
// itself off its navigation stack when the command comes, if it is on screen
// at that moment. The observation lasts as long as the screen.
void setupNavigateBackShortcut(ViewController *screen, NotificationCenter &with);
// Pops the screen's navigation controller's top screen, animated, when the
// screen's view is loaded and in a visible window; otherwise nothing.
void navigateBack(ViewController *screen);
