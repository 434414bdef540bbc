#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/KeyCommand.h"

class QWidget;

// Turns a chosen main-menu command into its notification, with the command
// as the notification's object.
class MainMenuActionNotifier {
public:
    explicit MainMenuActionNotifier(NotificationCenter &notificationCenter = NotificationCenter::defaultCenter())
        : m_notificationCenter(notificationCenter)
    {}

    // Posts the notification of the first command whose key and modifiers
    // match; nothing when none does. Every observer has run on return. A
    // command that acts in the active window only names `activeWindow` in
    // the notification (when there is one), so other windows leave it alone.
    void handle(const KeyCommand &command, QWidget *activeWindow = nullptr);

private:
    NotificationCenter &m_notificationCenter;
};
