/*
 * Ties a widget to the object that answers for it through a guarded pointer in a dynamic property.
 * A widget that is itself a Responder wins over an attached one, and a destroyed responder reads
 * as none.
 */
#include "Platform/UI/Responder.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {
const char *const responderProperty = "_tepo_responder";
}

Responder::~Responder() = default;

void Responder::attach(QWidget *view, QObject *responder)
{
    if (!view)
        return;
    view->setProperty(responderProperty, QVariant::fromValue(QPointer<QObject>(responder)));
}

Responder *Responder::attached(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (auto *self = dynamic_cast<Responder *>(const_cast<QWidget *>(widget)))
        return self;
    const QVariant value = widget->property(responderProperty);
    if (!value.isValid())
        return nullptr;
    QObject *object = value.value<QPointer<QObject>>();
    return dynamic_cast<Responder *>(object);
}
