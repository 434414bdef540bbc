/*
 * Filters the application's events for key presses in one window and runs the matching command. A
 * key arrives first as a shortcut override, which is only claimed, and then as a key press, which
 * runs the action. Both steps search through command(), which walks the responders from the
 * receiving widget up to the window and then the end-of-chain list.
 */
#include "Platform/UI/KeyCommandDispatcher.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// A modifier pressed by itself gives an empty sequence, which the callers take as nothing to look
// up.
QKeySequence sequenceOf(const QKeyEvent *event)
{
    const int key = event->key();
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
        key == Qt::Key_Meta)
        return {};
    // The keypad flag would make Ctrl+1 from the keypad differ from Ctrl+1.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

} // namespace

KeyCommandDispatcher::KeyCommandDispatcher(QWidget *window, EndOfChain endOfChain)
    : QObject(window), m_window(window), m_endOfChain(std::move(endOfChain))
{
    // The filter sits on the application because one on the window would miss events delivered
    // straight to its child widgets.
    qApp->installEventFilter(this);
}

KeyCommandDispatcher::~KeyCommandDispatcher()
{
    // qApp is null when the application object has gone first.
    if (qApp)
        qApp->removeEventFilter(this);
}

QList<Responder *> KeyCommandDispatcher::responderChain(QWidget *first) const
{
    QList<Responder *> chain;
    if (!m_window)
        return chain;
    QWidget *widget = first;
    if (!widget) {
        widget = QApplication::focusWidget();
        // Focus in another window, or nowhere, must not lead the walk outside this window, so it
        // starts at the window itself.
        if (!widget || widget->window() != m_window)
            widget = m_window;
    }
    for (; widget; widget = widget->parentWidget()) {
        if (Responder *responder = Responder::attached(widget); responder && !chain.contains(responder))
            chain.append(responder);
        // Stops at the window even when that widget has a parent of its own.
        if (widget == m_window)
            break;
    }
    return chain;
}

std::optional<KeyCommand> KeyCommandDispatcher::command(const QKeySequence &keys, QWidget *first) const
{
    if (keys.isEmpty())
        return std::nullopt;
    // Order decides between commands with the same key: the responder nearest the start wins, and
    // within one responder the earlier entry.
    for (Responder *responder : responderChain(first)) {
        for (const KeyCommand &candidate : responder->keyCommands()) {
            if (candidate.keySequence() == keys)
                return candidate;
        }
    }
    if (m_endOfChain) {
        for (const KeyCommand &candidate : m_endOfChain()) {
            if (candidate.keySequence() == keys)
                return candidate;
        }
    }
    return std::nullopt;
}

bool KeyCommandDispatcher::dispatch(const QKeySequence &keys, QWidget *first)
{
    // The result is a copy, so the command being run does not depend on the list it was found in.
    const std::optional<KeyCommand> found = command(keys, first);
    if (!found)
        return false;
    found->perform();
    return true;
}

bool KeyCommandDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_window || widget->window() != m_window)
        return false;
    // An open popup menu keeps its own keys.
    if (QApplication::activePopupWidget())
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const QKeySequence keys = sequenceOf(keyEvent);
    if (keys.isEmpty())
        return false;
    // Accepting the override makes Qt deliver the key as an ordinary press instead of firing a
    // shortcut. The action must not run here, or one keystroke would run it twice.
    if (type == QEvent::ShortcutOverride) {
        if (!command(keys, widget))
            return false;
        event->accept();
        return true;
    }
    if (!dispatch(keys, widget))
        return false;
    event->accept();
    return true;
}
