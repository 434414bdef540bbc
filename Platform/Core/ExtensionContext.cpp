/*
 * Ends a request at most once. The outcome and its data are stored before the signal goes out, so
 * a directly connected slot already reads the final state.
 */
#include "Platform/Core/ExtensionContext.h"

ExtensionContext::ExtensionContext(QVariantList inputItems, QObject *parent)
    : QObject(parent), m_inputItems(std::move(inputItems))
{}

void ExtensionContext::completeRequest(const QVariantList &returningItems)
{
    if (isCompleted())
        return;
    m_outcome = Outcome::completed;
    m_returnedItems = returningItems;
    Q_EMIT requestEnded();
}

void ExtensionContext::cancelRequest(const QString &error)
{
    if (isCompleted())
        return;
    m_outcome = Outcome::cancelled;
    m_cancelError = error;
    Q_EMIT requestEnded();
}
