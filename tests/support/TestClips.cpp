/*
 * Runs ffmpeg as a blocking child process; makeVideo() only assembles arguments for ffmpeg().
 */
#include "tests/support/TestClips.h"

#include <QProcess>

namespace TestClips {

bool ffmpeg(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments);
    // Also false when ffmpeg cannot be started. After a time-out, QProcess's destructor kills it.
    if (!process.waitForFinished(60000))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool makeVideo(const QString &path, const QString &graph, const QStringList &extra)
{
    // ffmpeg applies options to the next file named, so `extra` must precede the path.
    return ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph,
                              QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                              QStringLiteral("yuv420p")} +
                  extra + QStringList{path});
}

} // namespace TestClips
