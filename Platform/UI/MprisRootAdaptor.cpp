/*
 * Gives the player's name for the desktop, or "Media player" when the application name is empty.
 */
#include "Platform/UI/MprisRootAdaptor.h"

#include <QCoreApplication>

MprisRootAdaptor::MprisRootAdaptor(QObject *parent) : QDBusAbstractAdaptor(parent) {}

QString MprisRootAdaptor::identity() const
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Media player") : name;
}
