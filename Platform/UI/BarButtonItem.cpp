/*
 * Wraps a QAction whose text has each ampersand doubled for Qt, while m_title keeps the string as
 * it was given.
 */
#include "Platform/UI/BarButtonItem.h"

namespace {
// "&" marks a mnemonic in Qt; a literal one is written twice.
QString escapedMnemonic(const QString &title)
{
    QString escaped = title;
    // "Q&A" becomes "Q&&A", which Qt shows as "Q&A" with no underlined letter.
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}
} // namespace

BarButtonItem::BarButtonItem(const QString &title, QObject *parent)
    : QObject(parent), m_title(title), m_action(new QAction(escapedMnemonic(title), this))
{
    // Signal to signal: triggering the action from a bar or a menu comes out as this item's own
    // triggered().
    connect(m_action, &QAction::triggered, this, &BarButtonItem::triggered);
}

BarButtonItem::BarButtonItem(const QIcon &icon, const QString &accessibleTitle, QObject *parent)
    : BarButtonItem(accessibleTitle, parent)
{
    m_action->setIcon(icon);
    m_action->setIconText(escapedMnemonic(accessibleTitle));
}

void BarButtonItem::setTitle(const QString &title)
{
    m_title = title;
    m_action->setText(escapedMnemonic(title));
}
