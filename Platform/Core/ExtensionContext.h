#pragma once

#include "Platform/Core/ExtensionItem.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

// The request an extension serves: the items the host handed in, and the
// one completion that ends it. Input items are QVariants; an extension item
// is held as std::shared_ptr<ExtensionItem>, anything else is what a host
// may hand in besides.
//
// A request ends once: by the extension completing it, or by the host
// cancelling it (the window closed). Later calls of either do nothing.
// Main thread only.
class ExtensionContext : public QObject {
    Q_OBJECT
public:
    explicit ExtensionContext(QVariantList inputItems, QObject *parent = nullptr);

    static QVariant item(const std::shared_ptr<ExtensionItem> &item) { return QVariant::fromValue(item); }

    const QVariantList &inputItems() const { return m_inputItems; }
    // The returned items are kept for the host to read.
    void completeRequest(const QVariantList &returningItems);
    void cancelRequest(const QString &error);

    bool isCompleted() const { return m_outcome != Outcome::open; }
    bool isCancelled() const { return m_outcome == Outcome::cancelled; }
    const QVariantList &returnedItems() const { return m_returnedItems; }
    const QString &cancelError() const { return m_cancelError; }

Q_SIGNALS:
    // Emitted once, when the request ends either way.
    void requestEnded();

private:
    enum class Outcome { open, completed, cancelled };
    QVariantList m_inputItems;
    QVariantList m_returnedItems;
    QString m_cancelError;
    Outcome m_outcome = Outcome::open;
};
