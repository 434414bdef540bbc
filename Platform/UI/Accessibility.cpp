#include "Platform/UI/Accessibility.h"

#include "Platform/UI/CollectionView.h"
#include "Platform/UI/CollectionViewCell.h"
#include "Platform/UI/ReadablePalette.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/ViewController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolTip>

namespace {

// Keeps a widget's custom actions as a hidden child, so they go with it.
class ActionHolder : public QObject {
public:
    explicit ActionHolder(QWidget *widget) : QObject(widget)
    {
        setObjectName(QStringLiteral("tepoAccessibilityActions"));
    }
    QList<AccessibilityCustomAction> actions;
};

ActionHolder *holderOf(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    return widget->findChild<ActionHolder *>(QStringLiteral("tepoAccessibilityActions"), Qt::FindDirectChildrenOnly);
}

const char alertProperty[] = "tepoAccessibilityAlert";
const char descriptionProperty[] = "tepoAccessibilityDescription";

QAccessible::Role roleOf(QWidget *widget)
{
    if (widget->property(alertProperty).toBool())
        return QAccessible::AlertMessage;
    if (qobject_cast<TableViewCell *>(widget) || qobject_cast<CollectionViewCell *>(widget))
        return QAccessible::ListItem;
    if (qobject_cast<QAbstractButton *>(widget))
        return QAccessible::Button;
    if (qobject_cast<QLabel *>(widget))
        return QAccessible::StaticText;
    return QAccessible::Client;
}

bool isCell(const QWidget *widget)
{
    return qobject_cast<const TableViewCell *>(widget) || qobject_cast<const CollectionViewCell *>(widget);
}

// The table or collection view a cell is shown in (cells sit in its
// viewport), or null.
QAbstractScrollArea *listOf(const QWidget *cell)
{
    QWidget *viewport = cell ? cell->parentWidget() : nullptr;
    QWidget *list = viewport ? viewport->parentWidget() : nullptr;
    if (qobject_cast<TableView *>(list) || qobject_cast<CollectionView *>(list))
        return static_cast<QAbstractScrollArea *>(list);
    return nullptr;
}

QList<QWidget *> rowsOf(QWidget *list)
{
    QList<QWidget *> rows;
    if (auto *table = qobject_cast<TableView *>(list)) {
        for (TableViewCell *cell : table->visibleCells())
            rows.append(cell);
    } else if (auto *collection = qobject_cast<CollectionView *>(list)) {
        for (const IndexPath &path : collection->indexPathsForVisibleItems()) {
            if (CollectionViewCell *cell = collection->cellForItem(path))
                rows.append(cell);
        }
    }
    return rows;
}

QWidget *currentRowOf(QWidget *list)
{
    if (auto *table = qobject_cast<TableView *>(list)) {
        const auto path = table->currentRow();
        return path ? table->cellForRow(*path) : nullptr;
    }
    if (auto *collection = qobject_cast<CollectionView *>(list)) {
        const auto path = collection->currentItem();
        return path ? collection->cellForItem(*path) : nullptr;
    }
    return nullptr;
}

// Makes a row its list's current row and gives the list the keyboard, as
// an assistive tool's "focus this" asks: the list's keys (the menu key,
// Return) then act on that row.
void focusRow(QWidget *cell)
{
    QAbstractScrollArea *list = listOf(cell);
    if (!list)
        return;
    list->activateWindow();
    list->setFocus(Qt::OtherFocusReason);
    if (auto *table = qobject_cast<TableView *>(list)) {
        if (const auto path = table->indexPathForCell(static_cast<TableViewCell *>(cell)))
            table->setCurrentRow(*path);
    } else if (auto *collection = qobject_cast<CollectionView *>(list)) {
        for (const IndexPath &path : collection->indexPathsForVisibleItems()) {
            if (collection->cellForItem(path) == cell) {
                collection->setCurrentItem(path);
                break;
            }
        }
    }
}

// The texts a widget shows, in order, for a row with no name of its own.
QString shownTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        if (label->isVisibleTo(widget) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QStringLiteral(", "));
}

// A table or collection view: a list of the rows in sight.
class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QWidget *list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return int(rowsOf(widget()).size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> rows = rowsOf(widget());
        return index >= 0 && index < rows.size() ? QAccessible::queryAccessibleInterface(rows.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(rowsOf(widget()).indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!widget()->hasFocus())
            return nullptr;
        QWidget *row = currentRowOf(widget());
        return row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    }
};

// A scroll area of plain widgets (a form, a zooming view): its viewport, the
// containers of the scroll bars in sight and the corner widget, as Qt lists
// them. Qt's own interface picks a child from that list without checking
// the index, so a scroll bar that hid between an assistive tool's count and
// its request for the last child made it read past the list's end.
class ScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea *area) : QAccessibleWidget(area, QAccessible::Client) {}

    // A form or a page of text takes the focus to scroll by keys; unnamed,
    // it is named after the screen it shows.
    QString text(QAccessible::Text t) const override
    {
        QString value = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && value.isEmpty()) {
            if (const ViewController *screen = ViewController::owning(widget()))
                value = screen->title();
        }
        return value;
    }

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList list = children();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(children().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QWidgetList children() const
    {
        const auto *area = static_cast<const QAbstractScrollArea *>(widget());
        QWidgetList list;
        if (QWidget *viewport = area->viewport())
            list.append(viewport);
        for (const QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (bar && bar->isVisible() && bar->parentWidget())
                list.append(bar->parentWidget());
        }
        if (QWidget *corner = area->cornerWidget(); corner && corner->isVisible())
            list.append(corner);
        return list;
    }
};

// Scroll areas that Qt gives its generic scroll-area interface; views of
// items and text have interfaces of their own.
bool isPlainScrollArea(QWidget *widget)
{
    return qobject_cast<QAbstractScrollArea *>(widget) && !qobject_cast<QAbstractItemView *>(widget) &&
           !qobject_cast<QTextEdit *>(widget) && !qobject_cast<QPlainTextEdit *>(widget) &&
           !widget->inherits("QMdiArea");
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
            else if (isCell(widget()))
                value = shownTexts(widget());
        }
        return value;
    }

    // A row belongs to its list, not to the list's viewport.
    QAccessibleInterface *parent() const override
    {
        if (QAbstractScrollArea *list = listOf(widget()))
            return QAccessible::queryAccessibleInterface(list);
        return QAccessibleWidget::parent();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (!isCell(widget()))
            return state;
        state.focusable = true;
        state.selectable = true;
        QAbstractScrollArea *list = listOf(widget());
        state.focused = list && list->hasFocus() && currentRowOf(list) == widget();
        if (const auto *row = qobject_cast<const TableViewCell *>(widget()))
            state.selected = row->isSelected();
        else if (const auto *item = qobject_cast<const CollectionViewCell *>(widget()))
            state.selected = item->isSelected();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // A button keeps its press, as its own interface has it.
        if (qobject_cast<QAbstractButton *>(widget()) && !names.contains(pressAction()))
            names.prepend(pressAction());
        // Rows take no keyboard focus themselves (their list does), yet
        // they are focusable to assistive tools.
        if (isCell(widget()) && !names.contains(setFocusAction()))
            names.prepend(setFocusAction());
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
        if (name == setFocusAction() && isCell(widget())) {
            focusRow(widget());
            return;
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

// A popup menu's entry that has a description. Qt's own menu entries say
// only their name and shortcut, so this stands in for them, with the same
// role, name, place, states and press.
class DescribedMenuEntry : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit DescribedMenuEntry(QAction *entry) : QAccessibleObject(entry) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return QAccessibleObject::interface_cast(type);
    }

    bool isValid() const override { return QAccessibleObject::isValid() && menu(); }
    QWindow *window() const override { return menu() ? menu()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(menu()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return withoutMnemonic(entry()->text());
        case QAccessible::Description:
            return Accessibility::description(entry());
        case QAccessible::Accelerator:
            return entry()->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        QMenu *shown = menu();
        if (!shown)
            return {};
        const QRect geometry = shown->actionGeometry(entry());
        return {shown->mapToGlobal(geometry.topLeft()), geometry.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        QMenu *shown = menu();
        state.focusable = true;
        state.focused = shown && shown->activeAction() == entry();
        state.disabled = !entry()->isEnabled();
        state.invisible = !entry()->isVisible() || !shown || !shown->isVisible();
        state.checkable = entry()->isCheckable();
        state.checked = entry()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return entry()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &name) override
    {
        if (name != pressAction() || !entry()->isEnabled())
            return;
        // As a click does: the entry fires and its menu closes.
        const QPointer<QMenu> shown = menu();
        entry()->trigger();
        if (shown)
            shown->hide();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QAction *entry() const { return static_cast<QAction *>(object()); }
    QMenu *menu() const
    {
        for (QObject *holder : entry()->associatedObjects()) {
            if (auto *shown = qobject_cast<QMenu *>(holder))
                return shown;
        }
        return nullptr;
    }
    // "Salt && Pepper" reads "Salt & Pepper"; a lone "&" marks a key.
    static QString withoutMnemonic(const QString &text)
    {
        QString plain;
        plain.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('&')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                    plain.append(text.at(++i));
                continue;
            }
            plain.append(text.at(i));
        }
        return plain;
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (auto *entry = qobject_cast<QAction *>(object))
        return entry->property(descriptionProperty).toString().isEmpty() ? nullptr : new DescribedMenuEntry(entry);
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<TableView *>(widget) || qobject_cast<CollectionView *>(widget))
        return new ListAccessible(widget);
    if (!holderOf(widget) && !isCell(widget) && !widget->property(alertProperty).toBool()) {
        if (isPlainScrollArea(widget))
            return new ScrollAreaAccessible(static_cast<QAbstractScrollArea *>(widget));
        return nullptr;
    }
    return new ActionableWidget(widget);
}

const char keptToolTipProperty[] = "tepoNameToolTip";

// Screen readers read a widget's tool tip as its description, so a tool tip
// that only repeats the widget's name (an icon button's "Compose", a sidebar
// entry's tab name) would be heard twice. Such a tool tip is taken off the
// widget and kept aside, and this filter shows it when the pointer rests on
// the widget, as Qt would have. Tool tips that say more stay descriptions.
class NameToolTips : public QObject {
public:
    using QObject::QObject;

    void adopt(QWidget *widget)
    {
        const QString tip = widget->toolTip();
        if (m_clearing == widget)
            return;
        if (tip.isEmpty()) {
            widget->setProperty(keptToolTipProperty, QVariant());
            return;
        }
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
        if (!interface || tip != interface->text(QAccessible::Name)) {
            widget->setProperty(keptToolTipProperty, QVariant());
            return;
        }
        widget->setProperty(keptToolTipProperty, tip);
        m_clearing = widget;
        widget->setToolTip(QString());
        m_clearing = nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTipChange && watched->isWidgetType()) {
            adopt(static_cast<QWidget *>(watched));
        } else if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            const QString kept = watched->property(keptToolTipProperty).toString();
            if (!kept.isEmpty()) {
                auto *widget = static_cast<QWidget *>(watched);
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), kept, widget);
                return true;
            }
        }
        return false;
    }

private:
    QWidget *m_clearing = nullptr;
};

// Ours is installed last, so it is asked first.
void installFactoryOnce()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
    ReadablePalette::install();
    if (qApp) {
        auto *toolTips = new NameToolTips(qApp);
        qApp->installEventFilter(toolTips);
        // Widgets made before this have had their tool tips set already.
        for (QWidget *widget : QApplication::allWidgets())
            toolTips->adopt(widget);
    }
}

} // namespace

void Accessibility::installInterfaces()
{
    installFactoryOnce();
}

void Accessibility::announce(QWidget *widget, const QString &text)
{
    if (!widget || text.isEmpty())
        return;
    // Qt of this version has no announcement event; an alert on a widget
    // of the alert role, named with the text, is what screen readers speak
    // at once.
    installFactoryOnce();
    if (!widget->property(alertProperty).toBool()) {
        widget->setProperty(alertProperty, true);
        if (QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(widget)) {
            if (!dynamic_cast<ActionableWidget *>(existing))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
        }
    }
    widget->setAccessibleName(text);
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void Accessibility::setLabel(QWidget *widget, const QString &label)
{
    if (widget)
        widget->setAccessibleName(label);
}

QString Accessibility::toolTip(const QWidget *widget)
{
    if (!widget)
        return {};
    const QString kept = widget->property(keptToolTipProperty).toString();
    return kept.isEmpty() ? widget->toolTip() : kept;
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

void Accessibility::setDescription(QAction *entry, const QString &description)
{
    if (!entry)
        return;
    installFactoryOnce();
    entry->setProperty(descriptionProperty, description.isEmpty() ? QVariant() : QVariant(description));
    // An interface Qt made before says no description: forget it, so the
    // next query builds ours (which reads the text when asked).
    if (QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(entry)) {
        if (!dynamic_cast<DescribedMenuEntry *>(existing))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
}

QString Accessibility::description(const QAction *entry)
{
    return entry ? entry->property(descriptionProperty).toString() : QString();
}
