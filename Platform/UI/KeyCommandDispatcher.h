#pragma once

#include "Platform/UI/KeyCommand.h"
#include "Platform/UI/Responder.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// Runs the key commands of one window. Qt fires neither of two actions that
// share a shortcut in one window; here a key press runs exactly one command:
// that of the first responder on the chain (focused widget up to the window,
// then the chain's end, where the main menu's commands are) that declares it.
//
// The dispatcher watches the window's key events: it claims a shortcut
// override for every key some responder declares, so Qt's own shortcuts
// (menu actions showing the same keys) never fire for it, and then runs the
// command on the key press.
class KeyCommandDispatcher : public QObject {
    Q_OBJECT
public:
    // The commands at the end of the chain, asked after every responder of
    // the window.
    using EndOfChain = std::function<QList<KeyCommand>()>;

    explicit KeyCommandDispatcher(QWidget *window, EndOfChain endOfChain = {});
    ~KeyCommandDispatcher() override;

    QWidget *window() const { return m_window; }
    void setEndOfChain(EndOfChain endOfChain) { m_endOfChain = std::move(endOfChain); }

    // The responders from `first` (the focus widget when null) up to the window.
    QList<Responder *> responderChain(QWidget *first = nullptr) const;
    // The command a key would run, starting at `first` (the focus widget when null).
    std::optional<KeyCommand> command(const QKeySequence &keys, QWidget *first = nullptr) const;
    // Runs it; false when nothing on the chain declares the key.
    bool dispatch(const QKeySequence &keys, QWidget *first = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    EndOfChain m_endOfChain;
};
