#include "Tepo/App/ApplicationMain.h"

#include "Platform/Config.h"
#include "Platform/Core/Keychain.h"
#include "Platform/Core/SingleInstance.h"
#include "Platform/UI/Application.h"
#include "Tepo/App/AppDelegate.h"
#include "Tepo/Helper/AppResources.h"

#include <QApplication>
#include <QIcon>
#include <QScopeGuard>

#include <thread>

#include <fontconfig/fontconfig.h>

#include <cstdio>

int applicationMain(int argc, char **argv)
{
    // Font configuration (parsing every configuration file, mapping the font
    // caches) is most of the first text measurement, a sixth of the work
    // before the first rows. Loaded on a thread of its own from here, it is
    // ready by the time Qt asks for the first font; were Qt to ask sooner,
    // fontconfig would make its own and keep one of the two.
    std::thread fontConfiguration([] { FcInit(); });
    const auto fontConfigurationJoined = qScopeGuard([&fontConfiguration] { fontConfiguration.join(); });
    // The first keychain read connects to the Secret Service and opens an
    // encrypted session with it (a key exchange); the first window needs the
    // stored token. Made on a thread of its own while Qt starts, that costs
    // the window nothing; the read itself is the window's own, later.
    std::thread keychainWarmUp([] { Keychain::shared().get(QStringLiteral("token")); });
    const auto joined = qScopeGuard([&keychainWarmUp] { keychainWarmUp.join(); });
    QApplication::setApplicationName(QStringLiteral("tepo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tepo"));
    QApplication::setApplicationVersion(QStringLiteral(TEPO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("app.tepo.Tepo"));
    QApplication qtApplication(argc, argv);
    AppResources::registerResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tepo.svg")));

    const QStringList arguments = qtApplication.arguments().mid(1);
    SingleInstance instance(QStringLiteral("tepo"));
    QString report;
    const SingleInstance::Start start = instance.start(arguments, &report);
    if (!report.isEmpty())
        std::fprintf(stderr, "%s\n", report.toLocal8Bit().constData());
    if (start == SingleInstance::Start::handedOver)
        return 0;
    // Arguments that did not reach the running instance are not quietly lost.
    if (start == SingleInstance::Start::failed)
        return 2;

    AppDelegate delegate;
    Application application(delegate);
    application.setURLSchemes({QStringLiteral("tepo")});
    application.setComposeActivityType(QString::fromUtf8(Config::composeActivityType));
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &application,
                     [&application](const QStringList &handed) { application.handleArguments(handed); });
    application.launch(arguments);
    return qtApplication.exec();
}
