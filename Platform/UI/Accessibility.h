#pragma once

#include <QAction>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// A named action a screen reader offers on a view besides its default one
// ("Images (2)", "Links (3)"), with what choosing it does.
struct AccessibilityCustomAction {
    QString name;
    std::function<void()> handler;
};

// What a screen reader says of a view and may do with it, exposed through
// Qt's accessibility interfaces: the label is the accessible name, and the
// custom actions are listed, by name and in order, after the view's own
// actions in its QAccessibleActionInterface, so an assistive tool lists
// them and can trigger each.
namespace Accessibility {

void setLabel(QWidget *widget, const QString &label);
QString label(const QWidget *widget);

// The tool tip the pointer shows on the widget. A tool tip that only
// repeats the widget's accessible name is shown without being its
// description too (screen readers would say it twice), so it is not in
// QWidget::toolTip(); set tool tips with QWidget::setToolTip() as usual.
QString toolTip(const QWidget *widget);

// Replaces the view's custom actions; an empty list removes them. The
// actions go with the widget.
void setCustomActions(QWidget *widget, const QList<AccessibilityCustomAction> &actions);
QList<AccessibilityCustomAction> customActions(const QWidget *widget);

// What a screen reader says of a popup menu's entry after its name (that
// choosing it destroys something, say); an empty text removes it. Set it
// before the menu is shown.
void setDescription(QAction *entry, const QString &description);
QString description(const QAction *entry);

// Installs the interfaces of our own views: tables and collection views
// are lists whose children are the rows (items) in sight, each a focusable
// list item named by its accessible name or else by the texts it shows; and
// keeps tool tips that repeat a name from being read as descriptions, and
// keeps grey text readable (ReadablePalette).
// Called by those views and by every window; safe to call again.
void installInterfaces();

// Tells assistive technology to speak `text` now, on behalf of `widget`
// (a banner that appeared, for example).
void announce(QWidget *widget, const QString &text);

} // namespace Accessibility
