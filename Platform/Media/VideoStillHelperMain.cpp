// tepo-video-still: makes one video still for AssetImageGenerator, in a
// process of its own, and ends.
//
//   tepo-video-still URL TIME_MS MAX_WIDTH MAX_HEIGHT TRANSFORM TIMEOUT_MS
//
// Writes to standard output either "still WIDTH HEIGHT\n" followed by the
// pixels (WIDTH x HEIGHT, 4 bytes each, rows top to bottom, as
// QImage::Format_RGB32) or "error CODE\n" followed by the message in UTF-8;
// CODE is the number of AssetImageGenerator::Error::Code.
#include "Platform/Media/VideoStillMaker.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

bool writeAll(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s URL TIME_MS MAX_WIDTH MAX_HEIGHT TRANSFORM TIMEOUT_MS\n", argv[0]);
        return 2;
    }
    const QUrl url = QUrl::fromEncoded(QByteArray(argv[1]), QUrl::StrictMode);
    VideoStillMaker::Options options;
    options.maximumSize = QSize(std::atoi(argv[3]), std::atoi(argv[4]));
    options.appliesPreferredTrackTransform = std::atoi(argv[5]) != 0;
    options.timeout = std::chrono::milliseconds(std::atoll(argv[6]));
    const Result<QImage> still = VideoStillMaker::make(url, std::chrono::milliseconds(std::atoll(argv[2])), options);
    if (!still) {
        const AssetImageGenerator::Error *error = still.error().as<AssetImageGenerator::Error>();
        const int code = error ? int(error->code) : int(AssetImageGenerator::Error::Code::decodingFailed);
        const QString message = error ? error->message : QStringLiteral("The still could not be made");
        return writeAll("error " + QByteArray::number(code) + '\n' + message.toUtf8()) ? 0 : 1;
    }
    const QImage image = still->convertToFormat(QImage::Format_RGB32);
    QByteArray out = "still " + QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height()) + '\n';
    out.reserve(out.size() + qsizetype(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return writeAll(out) && std::fflush(stdout) == 0 ? 0 : 1;
}
