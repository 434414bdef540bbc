/*
 * Stores a screen's tab item as its child object and signals each title or image set, changed or
 * not.
 */
#include "Platform/UI/TabBarItem.h"

#include "Platform/UI/ViewController.h"

TabBarItem *TabBarItem::of(ViewController *screen)
{
    if (!screen)
        return nullptr;
    // A recursive search could return a child screen's item.
    if (auto *item = screen->findChild<TabBarItem *>(QString(), Qt::FindDirectChildrenOnly))
        return item;
    return new TabBarItem(screen);
}

void TabBarItem::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void TabBarItem::setImage(const QIcon &image)
{
    m_image = image;
    Q_EMIT changed();
}
