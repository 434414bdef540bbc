/*
 * Rebuilds a tool bar from what the delegate offers: fill() drops the old contents, asks for one
 * item per identifier, takes each as a child and adds an expanding spacer or the button's action.
 */
#include "Platform/UI/Toolbar.h"

#include <QSizePolicy>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

ToolbarDelegate::~ToolbarDelegate() = default;

Toolbar::Toolbar(QString identifier, QObject *parent) : QObject(parent), m_identifier(std::move(identifier)) {}

ToolbarDelegate *Toolbar::delegate() const
{
    // A cross-cast, since ToolbarDelegate is no QObject; null once the object is destroyed or when
    // it is of another kind.
    return dynamic_cast<ToolbarDelegate *>(m_delegate.data());
}

void Toolbar::fill(QToolBar *bar)
{
    // Emptied before the delegate is looked up, so without one the bar ends up blank.
    bar->clear();
    qDeleteAll(m_items);
    m_items.clear();
    ToolbarDelegate *source = delegate();
    if (!source)
        return;
    for (const QString &identifier : source->toolbarDefaultItemIdentifiers(*this)) {
        ToolbarItem *item = source->toolbar(*this, identifier, true);
        if (!item)
            continue;
        item->setParent(this);
        m_items.append(item);
        if (item->isFlexibleSpace()) {
            auto *spacer = new QWidget(bar);
            spacer->setObjectName(identifier);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            bar->addWidget(spacer);
        } else if (BarButtonItem *button = item->button()) {
            bar->addAction(button->action());
            if (auto *widget = qobject_cast<QToolButton *>(bar->widgetForAction(button->action()))) {
                widget->setObjectName(identifier);
                widget->setAccessibleName(button->title());
            }
        }
    }
}
