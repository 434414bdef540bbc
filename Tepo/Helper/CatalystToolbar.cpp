/*
 * Supplies a toolbar's items by identifier: the lists name what a toolbar may show, and each name
 * is then turned into an item. A click on the compose button passes through openNewWindow to the
 * delegate.
 */
#include "Tepo/Helper/CatalystToolbar.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Image.h"

// Chosen by the toolbar's own identifier; any other toolbar gets an empty list. The flexible space
// comes first and so pushes compose to the far end.
QStringList CatalystToolbar::toolbarDefaultItemIdentifiers(Toolbar &toolbar)
{
    if (toolbar.identifier() == mainToolbarIdentifier)
        return {ToolbarItem::flexibleSpaceIdentifier, composeIdentifier};
    if (toolbar.identifier() == composeToolbarIdentifier)
        return {ToolbarItem::flexibleSpaceIdentifier};
    return {};
}

QStringList CatalystToolbar::toolbarAllowedItemIdentifiers(Toolbar &toolbar)
{
    return toolbarDefaultItemIdentifiers(toolbar);
}

ToolbarItem *CatalystToolbar::toolbar(Toolbar &toolbar, const QString &itemForItemIdentifier, bool)
{
    if (itemForItemIdentifier == ToolbarItem::flexibleSpaceIdentifier)
        return new ToolbarItem(itemForItemIdentifier, &toolbar);
    if (itemForItemIdentifier == composeIdentifier) {
        auto *item = new ToolbarItem(composeIdentifier, &toolbar);
        auto *button = new BarButtonItem(Image::systemName(QStringLiteral("square.and.pencil")).icon(),
                                         QStringLiteral("Compose"), item);
        button->setObjectName(composeIdentifier);
        QPointer<CatalystToolbar> self(this);
        connect(button, &BarButtonItem::triggered, this, [self] {
            if (self)
                self->openNewWindow();
        });
        return new ToolbarItem(composeIdentifier, button, &toolbar);
    }
    qFatal("CatalystToolbar offers no item \"%s\"", qPrintable(itemForItemIdentifier));
}

void CatalystToolbar::openNewWindow()
{
    // Null when the delegate was destroyed or is not a CatalystToolbarDelegate; the click then
    // does nothing.
    if (CatalystToolbarDelegate *target = delegate())
        target->showCompose();
}
