/*
 * Makes a video still by running a separate helper program and turning its standard output into a
 * QImage or an error. copyImage() checks the address and the helper before it starts a process,
 * then blocks in short waits until the helper ends, the deadline passes or the application shuts
 * down. Only an answer from a helper that exited normally with code 0 reaches readAnswer(), which
 * checks it before building the image. Calls share no mutable state here, as each has its own
 * QProcess and deadline.
 */
#include "Platform/Media/AssetImageGenerator.h"

#include "Platform/Core/DispatchQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace {

using Error = AssetImageGenerator::Error;
using Code = Error::Code;

// How long the helper may take beyond the caller's own limit to start and
// hand its answer over.
constexpr std::chrono::milliseconds helperGrace{3000};
constexpr int pollMilliseconds = 50;

Result<QImage> failure(Code code, const QString &message)
{
    return Result<QImage>::failure(Error{code, message});
}

// <prefix>/libexec/tepo/ beside <prefix>/bin/ of an installed program; the
// build tree keeps each program one folder below its top in the same way.
QString helperPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../libexec/tepo/tepo-video-still"));
}

// The helper's answer: "still W H\n" and the pixels, or "error CODE\n" and
// the message.
Result<QImage> readAnswer(const QByteArray &answer)
{
    const qsizetype lineEnd = answer.indexOf('\n');
    const QList<QByteArray> words = answer.left(lineEnd).split(' ');
    if (lineEnd > 0 && words.size() == 2 && words[0] == "error") {
        bool known = false;
        const int code = words[1].toInt(&known);
        // toInt() gives 0 for text that is no number, and 0 is unsupportedURL, so `known` has to
        // be checked too. The range check keeps the cast within the enum: codes 0 to 4 pass, while
        // 7 falls through to decodingFailed at the end.
        if (known && code >= int(Code::unsupportedURL) && code <= int(Code::timedOut))
            return failure(Code(code), QString::fromUtf8(answer.mid(lineEnd + 1)));
    }
    if (lineEnd > 0 && words.size() == 3 && words[0] == "still") {
        const int width = words[1].toInt();
        const int height = words[2].toInt();
        const QByteArray pixels = answer.mid(lineEnd + 1);
        // The byte count must match exactly, or the row copies below could read past the answer:
        // 320 x 180 needs 230400 bytes. Widening to qsizetype first keeps the product from
        // overflowing int.
        if (width > 0 && height > 0 && pixels.size() == qsizetype(width) * height * 4) {
            QImage image(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                std::copy_n(pixels.constData() + qsizetype(y) * width * 4, qsizetype(width) * 4, image.scanLine(y));
            return Result<QImage>::success(std::move(image));
        }
    }
    return failure(Code::decodingFailed, QStringLiteral("The video still maker gave no still"));
}

} // namespace

Result<QImage> AssetImageGenerator::copyImage(std::chrono::milliseconds time) const
{
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() ||
        (scheme != QLatin1String("file") && scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return failure(Code::unsupportedURL, QStringLiteral("Only file, http and https videos can be read"));

    const QString helper = helperPath();
    if (!QFileInfo(helper).isExecutable())
        return failure(Code::cannotOpen, QStringLiteral("The video still maker is not installed"));
    QProcess process;
    process.setProgram(helper);
    // The helper reads these by position, so the order must match its usage line. An empty size
    // goes over as 0 0, which the helper reads as no limit.
    process.setArguments({QString::fromLatin1(m_url.toEncoded()), QString::number(time.count()),
                          QString::number(maximumSize.isEmpty() ? 0 : maximumSize.width()),
                          QString::number(maximumSize.isEmpty() ? 0 : maximumSize.height()),
                          QString::number(appliesPreferredTrackTransform ? 1 : 0), QString::number(timeout.count())});
    // GStreamer's own warnings are no business of the program's log.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    // The helper gets `timeout` alone, so it can normally report its own timeout first: with 20000
    // ms it is killed only after 23000.
    const QDeadlineTimer deadline(timeout + helperGrace);
    process.start();
    if (!process.waitForStarted(int(helperGrace.count())))
        return failure(Code::cannotOpen, QStringLiteral("The video still maker could not start"));
    // In slices, so that the end of the program is noticed.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(pollMilliseconds)) {
        // waitForFinished() also returns false when the process has already ended, which must not
        // count as a timeout.
        if (process.state() == QProcess::NotRunning)
            break;
        const bool ending = DispatchQueue::isShuttingDown();
        if (ending || deadline.hasExpired()) {
            process.kill();
            process.waitForFinished();
            return failure(Code::timedOut, ending ? QStringLiteral("The program is ending")
                                                  : QStringLiteral("The video did not open in time"));
        }
    }
    // The helper exits with 0 even for an "error" answer, so its own code and message still reach
    // readAnswer().
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return failure(Code::decodingFailed, QStringLiteral("The video still maker ended without a still"));
    return readAnswer(process.readAllStandardOutput());
}
