#pragma once

#include <QKeySequence>
#include <QString>

#include <QMetaType>

#include <functional>

// A keyboard command: a key (its input text) with modifiers, a title shown in
// menus and discoverability lists, and what it does. The "Command" modifier
// of the original platform is Ctrl here.
class KeyCommand {
public:
    using Action = std::function<void(const KeyCommand &command)>;

    // The inputs of keys that have no text.
    static inline const QString inputLeftArrow = QStringLiteral("UIKeyInputLeftArrow");
    static inline const QString inputRightArrow = QStringLiteral("UIKeyInputRightArrow");
    static inline const QString inputUpArrow = QStringLiteral("UIKeyInputUpArrow");
    static inline const QString inputDownArrow = QStringLiteral("UIKeyInputDownArrow");
    static inline const QString inputEscape = QStringLiteral("UIKeyInputEscape");

    KeyCommand() = default;
    KeyCommand(QString input, Qt::KeyboardModifiers modifierFlags, Action action, QString title = {});

    const QString &input() const { return m_input; }
    Qt::KeyboardModifiers modifierFlags() const { return m_modifierFlags; }
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const QString &discoverabilityTitle() const { return m_discoverabilityTitle; }
    void setDiscoverabilityTitle(const QString &title) { m_discoverabilityTitle = title; }
    // A name for the action, for menus and tests ("handleMainMenuRefreshCommandWithCommand:").
    const QString &actionName() const { return m_actionName; }
    void setActionName(const QString &name) { m_actionName = name; }
    const Action &action() const { return m_action; }

    // The key sequence this command answers; empty when the input names no key.
    QKeySequence keySequence() const;
    // Runs the action with this command.
    void perform() const;

private:
    QString m_input;
    Qt::KeyboardModifiers m_modifierFlags;
    Action m_action;
    QString m_title;
    QString m_discoverabilityTitle;
    QString m_actionName;
};
Q_DECLARE_METATYPE(KeyCommand)
