#pragma once

#include "Platform/UI/Toolbar.h"
#include "Tepo/Helper/CatalystToolbarDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The items of a window's title-bar toolbar: the main window's holds a
// flexible space and the compose button at the trailing end, the
// compose-only window's the flexible space alone. One per window; the
// delegate (a QObject that is a CatalystToolbarDelegate) is held weakly.
class CatalystToolbar : public QObject, public ToolbarDelegate {
    Q_OBJECT
public:
    using QObject::QObject;

    static inline const QString composeIdentifier = QStringLiteral("compose");
    static inline const QString mainToolbarIdentifier = QStringLiteral("MainToolbar");
    static inline const QString composeToolbarIdentifier = QStringLiteral("ComposeToolbar");

    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    CatalystToolbarDelegate *delegate() const { return dynamic_cast<CatalystToolbarDelegate *>(m_delegate.data()); }

    QStringList toolbarDefaultItemIdentifiers(Toolbar &toolbar) override;
    QStringList toolbarAllowedItemIdentifiers(Toolbar &toolbar) override;
    // Only the flexible space and "compose" are ever offered; any other
    // identifier is a programming error and stops the program.
    ToolbarItem *toolbar(Toolbar &toolbar, const QString &itemForItemIdentifier,
                         bool willBeInsertedIntoToolbar) override;

    // The compose item's action: asks the delegate, if it is still there,
    // for the compose screen.
    void openNewWindow();

private:
    QPointer<QObject> m_delegate;
};
