#pragma once

#include "Platform/UI/KeyCommand.h"

#include <QString>

// The receiver of the main menu's actions at the end of the responder chain.
class MainMenuActionTarget {
public:
    virtual ~MainMenuActionTarget();
    // Runs the action named `action` (a main-menu action name); false when
    // this target has no such action.
    virtual bool performMainMenuAction(const QString &action, const KeyCommand &command) = 0;
};
