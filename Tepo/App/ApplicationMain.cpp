#include "Tepo/App/ApplicationMain.h"

#include "Platform/Config.h"
#include "Platform/Core/ImageDownloader.h"
#include "Platform/Core/Keychain.h"
#include "Platform/Core/SingleInstance.h"
#include "Platform/UI/Application.h"
#include "Tepo/App/AppDelegate.h"
#include "Tepo/Helper/AppResources.h"
#include "TepoKit/Model/RelativeDateFormatter.h"

#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QSvgRenderer>

#include <future>
#include <thread>

#include <fontconfig/fontconfig.h>

#include <cstdio>

namespace {

// The window icon's drawing, parsed and drawn at the sizes a window manager
// shows, on the calling thread (painting on images needs no interface
// thread); the interface thread then only wraps the pictures. Drawn there
// from the scalable file, the icon cost as much as a twentieth of the work
// before the first rows. Windows made before it arrives get it then.
void setWindowIconWhenDrawn()
{
    QSvgRenderer drawing(QStringLiteral(":/icons/tepo.svg"));
    if (!drawing.isValid())
        return;
    QList<QImage> pictures;
    for (const int side : {16, 24, 32, 48, 64, 128}) {
        QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        drawing.render(&painter);
        painter.end();
        pictures.append(picture);
    }
    QMetaObject::invokeMethod(
        qApp,
        [pictures] {
            QIcon icon;
            for (const QImage &picture : pictures)
                icon.addPixmap(QPixmap::fromImage(picture));
            QApplication::setWindowIcon(icon);
        },
        Qt::QueuedConnection);
}

} // namespace

int applicationMain(int argc, char **argv)
{
    // Before the first thread below: threads keep the arenas they took.
    ImageDownloader::boundAllocator();
    // The first text measurement would load the font configuration (parsing
    // every configuration file, mapping the font caches) and then make Qt's
    // list of the installed fonts: a fifth of the work before the first rows.
    // Both are made on a thread of their own from here, the list once Qt's
    // application exists (Qt's font database is guarded by a lock), so they
    // are ready by the time the window's first text asks. Were fontconfig
    // asked sooner, it would make its own configuration and keep one of the two.
    std::promise<void> qtStarted;
    const std::shared_future<void> qtRunning = qtStarted.get_future().share();
    std::promise<void> resourcesRegistered;
    std::thread fonts([started = qtRunning, resources = resourcesRegistered.get_future()] {
        FcInit();
        started.wait();
        // The menu bar's overflow button reads the style's PNG pictures, and
        // a PNG read first asks every image-format plug-in whether it reads
        // PNG, loading them all: asked once here, they are loaded off the
        // interface thread by the time the menu bar is made.
        QBuffer png;
        QImageReader(&png, "png").canRead();
        QFontDatabase::families();
        resources.wait();
        setWindowIconWhenDrawn();
    });
    // The first keychain read connects to the Secret Service and opens an
    // encrypted session with it (a key exchange); the first window needs the
    // stored token. Made on a thread of its own while Qt starts, that costs
    // the window nothing; the read itself is the window's own, later. The
    // same thread then makes the process's one relative-date formatter
    // (ICU's locale data read and set up), which the first rows' dates would
    // otherwise make on the interface thread; after Qt has set the program's
    // locale, which ICU's default follows.
    std::thread keychainWarmUp([started = qtRunning] {
        Keychain::shared().get(QStringLiteral("token"));
        started.wait();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        RelativeDateFormatter::string(now, now);
    });
    const auto joined = qScopeGuard([&keychainWarmUp] { keychainWarmUp.join(); });
    QApplication::setApplicationName(QStringLiteral("tepo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tepo"));
    QApplication::setApplicationVersion(QStringLiteral(TEPO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("app.tepo.Tepo"));
    QApplication qtApplication(argc, argv);
    qtStarted.set_value();
    const auto fontsJoined = qScopeGuard([&fonts] { fonts.join(); });
    AppResources::registerResources();
    resourcesRegistered.set_value();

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
