#include "TepoUIKit/Helper/TepoUIKitBundle.h"
#include "Tepo_Share/Host/ShareArguments.h"
#include "Tepo_Share/Host/ShareHost.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

QString readStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(input.readAll());
    // The line end that echo and most programs add is not part of the text.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(text.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    // Read before QApplication, which takes the options it knows out of
    // argv: on X11 "--title TITLE" is one of them, and the page's title
    // would be lost.
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tepo-share"));
    QApplication::setDesktopFileName(QStringLiteral("tepo-share"));
    TepoUIKitBundle::registerResources();

    const ShareArguments::Parsed parsed = ShareArguments::parse(arguments, readStandardInput);
    if (parsed.error) {
        QTextStream(stderr) << "tepo-share: " << *parsed.error << "\n" << ShareArguments::usage() << "\n";
        return 2;
    }
    ShareHost host(parsed.inputItems);
    QObject::connect(
        &host, &ShareHost::requestEnded, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    host.show();
    return app.exec();
}
