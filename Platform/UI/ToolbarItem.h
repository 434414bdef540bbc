#pragma once

#include "Platform/UI/BarButtonItem.h"

#include <QObject>
#include <QPointer>
#include <QString>

// One item of a window's toolbar: a bar button, or the flexible space that
// pushes the items after it to the trailing end.
class ToolbarItem : public QObject {
    Q_OBJECT
public:
    static inline const QString flexibleSpaceIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");

    explicit ToolbarItem(QString itemIdentifier, QObject *parent = nullptr);
    // An item that shows `button` (not owned).
    ToolbarItem(QString itemIdentifier, BarButtonItem *button, QObject *parent = nullptr);

    const QString &itemIdentifier() const { return m_identifier; }
    BarButtonItem *button() const { return m_button; }
    bool isFlexibleSpace() const { return m_identifier == flexibleSpaceIdentifier; }

private:
    QString m_identifier;
    QPointer<BarButtonItem> m_button;
};
