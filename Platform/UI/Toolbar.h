#pragma once

#include "Platform/UI/ToolbarItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class Toolbar;
class QToolBar;

// Supplies a toolbar's items by identifier.
class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate();
    virtual QStringList toolbarDefaultItemIdentifiers(Toolbar &toolbar) = 0;
    virtual QStringList toolbarAllowedItemIdentifiers(Toolbar &toolbar) = 0;
    // The item for an identifier the delegate offered; the toolbar takes ownership.
    virtual ToolbarItem *toolbar(Toolbar &toolbar, const QString &itemForItemIdentifier,
                                 bool willBeInsertedIntoToolbar) = 0;
};

// The toolbar of a window's title area: its items come from its delegate
// (held weakly, as a QObject) when it is placed in a window.
class Toolbar : public QObject {
    Q_OBJECT
public:
    explicit Toolbar(QString identifier, QObject *parent = nullptr);

    const QString &identifier() const { return m_identifier; }
    // `delegate` must be a QObject that is a ToolbarDelegate.
    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    ToolbarDelegate *delegate() const;

    // Asks the delegate for its default items and fills `bar` with them.
    void fill(QToolBar *bar);
    QList<ToolbarItem *> items() const { return m_items; }

private:
    QString m_identifier;
    QPointer<QObject> m_delegate;
    QList<ToolbarItem *> m_items;
};
