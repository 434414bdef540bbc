#include "Platform/UI/Accessibility.h"

#include "Platform/UI/CollectionViewCell.h"
#include "Platform/UI/TableViewCell.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

namespace {

// Keeps a widget's custom actions as a hidden child, so they go with it.
class ActionHolder : public QObject {
public:
    explicit ActionHolder(QWidget *widget) : QObject(widget) { setObjectName(QStringLiteral("tepoAccessibilityActions")); }
    QList<AccessibilityCustomAction> actions;
};

ActionHolder *holderOf(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    return widget->findChild<ActionHolder *>(QStringLiteral("tepoAccessibilityActions"), Qt::FindDirectChildrenOnly);
}

QAccessible::Role roleOf(QWidget *widget)
{
    if (qobject_cast<TableViewCell *>(widget) || qobject_cast<CollectionViewCell *>(widget))
        return QAccessible::ListItem;
    if (qobject_cast<QAbstractButton *>(widget))
        return QAccessible::Button;
    if (qobject_cast<QLabel *>(widget))
        return QAccessible::StaticText;
    return QAccessible::Client;
}

// The widget's interface with its custom actions after its own. It stands
// in for the interface Qt would give the widget, keeping its role, name and
// (for buttons) its press action.
class ActionableWidget : public QAccessibleWidget {
public:
    explicit ActionableWidget(QWidget *widget) : QAccessibleWidget(widget, roleOf(widget)) {}

    QString text(QAccessible::Text t) const override
    {
        QString value = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && value.isEmpty()) {
            if (const auto *label = qobject_cast<const QLabel *>(widget()))
                value = label->text();
            else if (const auto *button = qobject_cast<const QAbstractButton *>(widget()))
                value = button->text();
        }
        return value;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // A button keeps its press, as its own interface has it.
        if (qobject_cast<QAbstractButton *>(widget()) && !names.contains(pressAction()))
            names.prepend(pressAction());
        for (const auto &action : Accessibility::customActions(widget()))
            names.append(action.name);
        return names;
    }
    QString localizedActionName(const QString &name) const override
    {
        return isCustom(name) ? name : QAccessibleWidget::localizedActionName(name);
    }
    QString localizedActionDescription(const QString &name) const override
    {
        return isCustom(name) ? name : QAccessibleWidget::localizedActionDescription(name);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        return isCustom(name) ? QStringList() : QAccessibleWidget::keyBindingsForAction(name);
    }
    void doAction(const QString &name) override
    {
        for (const auto &action : Accessibility::customActions(widget())) {
            if (action.name == name) {
                if (action.handler)
                    action.handler();
                return;
            }
        }
        if (name == pressAction()) {
            if (auto *button = qobject_cast<QAbstractButton *>(widget())) {
                button->click();
                return;
            }
        }
        QAccessibleWidget::doAction(name);
    }

private:
    bool isCustom(const QString &name) const
    {
        for (const auto &action : Accessibility::customActions(widget())) {
            if (action.name == name)
                return true;
        }
        return false;
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !holderOf(widget))
        return nullptr;
    return new ActionableWidget(widget);
}

// Ours is installed last, so it is asked first.
void installFactoryOnce()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

} // namespace

void Accessibility::setLabel(QWidget *widget, const QString &label)
{
    if (widget)
        widget->setAccessibleName(label);
}

QString Accessibility::label(const QWidget *widget)
{
    return widget ? widget->accessibleName() : QString();
}

void Accessibility::setCustomActions(QWidget *widget, const QList<AccessibilityCustomAction> &actions)
{
    if (!widget)
        return;
    installFactoryOnce();
    ActionHolder *holder = holderOf(widget);
    if (!holder) {
        holder = new ActionHolder(widget);
        // An interface made before the widget had actions is not ours:
        // forget it, so the next query builds ours.
        if (QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(widget)) {
            if (!dynamic_cast<ActionableWidget *>(existing))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
        }
    }
    holder->actions = actions;
}

QList<AccessibilityCustomAction> Accessibility::customActions(const QWidget *widget)
{
    const ActionHolder *holder = holderOf(widget);
    return holder ? holder->actions : QList<AccessibilityCustomAction>{};
}
