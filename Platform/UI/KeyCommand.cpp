/*
 * Holds a command's key text, modifiers, titles and action, and turns the key text into a
 * QKeySequence on each request, so it can be compared with a pressed key.
 */
#include "Platform/UI/KeyCommand.h"

KeyCommand::KeyCommand(QString input, Qt::KeyboardModifiers modifierFlags, Action action, QString title)
    : m_input(std::move(input)), m_modifierFlags(modifierFlags), m_action(std::move(action)), m_title(std::move(title)),
      m_discoverabilityTitle(m_title)
{}

// Only the key is kept from the parsed text; the modifiers come from m_modifierFlags alone. Input
// "r" with Ctrl is upper-cased, parsed as R and gives Ctrl+R.
QKeySequence KeyCommand::keySequence() const
{
    int key = 0;
    if (m_input == inputLeftArrow)
        key = Qt::Key_Left;
    else if (m_input == inputRightArrow)
        key = Qt::Key_Right;
    else if (m_input == inputUpArrow)
        key = Qt::Key_Up;
    else if (m_input == inputDownArrow)
        key = Qt::Key_Down;
    else if (m_input == inputEscape)
        key = Qt::Key_Escape;
    else if (m_input.size() == 1)
        key = QKeySequence(m_input.toUpper())[0].key();
    else if (!m_input.isEmpty())
        key = QKeySequence(m_input)[0].key();
    if (key == 0 || key == Qt::Key_unknown)
        return {};
    return QKeySequence(QKeyCombination(m_modifierFlags, Qt::Key(key)));
}

void KeyCommand::perform() const
{
    if (m_action)
        m_action(*this);
}
