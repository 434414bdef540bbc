/*
 * Each setter stores its value before emitting `changed`, so a listener that reads the item back
 * sees the new state; the title and title view setters stay silent when given what they already
 * hold.
 */
#include "Platform/UI/NavigationItem.h"

void NavigationItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

NavigationItem::~NavigationItem()
{
    delete m_titleView;
}

void NavigationItem::setTitleView(QWidget *view)
{
    if (view == m_titleView)
        return;
    // Deferred deletion keeps the old view valid while `changed` is handled below.
    if (m_titleView)
        m_titleView->deleteLater();
    m_titleView = view;
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem *> &items)
{
    m_left = items;
    Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items)
{
    m_right = items;
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    // Null gives an empty list, not a list holding null.
    setLeftBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{});
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    setRightBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{});
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    Q_EMIT changed();
}
