#pragma once

#include <QString>
#include <QStringList>

// Small video files made on the spot with ffmpeg, for tests that decode.
namespace TestClips {

// Encodes the lavfi filter graph `graph` as H.264 in an MP4 at `path`, with
// `extra` output options. True when ffmpeg succeeded.
bool makeVideo(const QString &path, const QString &graph, const QStringList &extra = {});
// Runs ffmpeg quietly with the arguments; true when it exited with 0.
bool ffmpeg(const QStringList &arguments);

} // namespace TestClips
