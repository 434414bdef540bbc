/*
 * Stores an item's identifier and, for a button item, a weak pointer to the button it shows.
 */
#include "Platform/UI/ToolbarItem.h"

ToolbarItem::ToolbarItem(QString itemIdentifier, QObject *parent)
    : QObject(parent), m_identifier(std::move(itemIdentifier))
{}

ToolbarItem::ToolbarItem(QString itemIdentifier, BarButtonItem *button, QObject *parent)
    : QObject(parent), m_identifier(std::move(itemIdentifier)), m_button(button)
{}
