/*
 * Sets the program up in order: names, Qt application, resources, single-instance check, then the
 * delegate and the event loop.
 */
#include "Tepo/App/ApplicationMain.h"

#include "Platform/Config.h"
#include "Platform/Core/SingleInstance.h"
#include "Platform/UI/Application.h"
#include "Tepo/App/AppDelegate.h"
#include "Tepo/Helper/AppResources.h"

#include <QApplication>
#include <QIcon>

int applicationMain(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("tepo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tepo"));
    QApplication::setApplicationVersion(QStringLiteral(TEPO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("app.tepo.Tepo"));
    QApplication qtApplication(argc, argv);
    // Must come before the icon below, whose ":/" path is looked up among the registered
    // resources.
    AppResources::registerResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tepo.svg")));

    // Drops the program name, so a hand-off and a first launch carry the same kind of list.
    const QStringList arguments = qtApplication.arguments().mid(1);
    SingleInstance instance(QStringLiteral("tepo"));
    if (instance.handOff(arguments))
        return 0;
    instance.listen();

    // Declared before the application, which uses it and is therefore destroyed first.
    AppDelegate delegate;
    Application application(delegate);
    application.setURLSchemes({QStringLiteral("tepo")});
    application.setComposeActivityType(QString::fromUtf8(Config::composeActivityType));
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &application,
                     [&application](const QStringList &handed) { application.handleArguments(handed); });
    application.launch(arguments);
    return qtApplication.exec();
}
