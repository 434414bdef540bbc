#pragma once

#include "Platform/UI/KeyCommand.h"

#include <QList>

class QObject;
class QWidget;

// Something on a window's responder chain that declares key commands: a
// screen, a widget, the application delegate at the chain's end. The chain
// runs from the focused widget up through its parents; a screen takes part
// once its root view is attached with attach().
class Responder {
public:
    virtual ~Responder();

    // Asked each time a key is pressed, so the list may change with state.
    virtual QList<KeyCommand> keyCommands() const { return {}; }

    // Makes `responder` (a QObject that is a Responder, usually a screen)
    // answer for `view` and the widgets inside it. It stays attached while
    // both exist.
    static void attach(QWidget *view, QObject *responder);
    // The responder that answers for exactly this widget, if any.
    static Responder *attached(const QWidget *widget);
};
