#pragma once

#include "Platform/UI/MediaPlayerBackend.h"

#include <QObject>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

// MediaPlayerBackend over Qt Multimedia: one QMediaPlayer with its sound on
// the default device and its frames in a video sink. Built only into the
// media player module, the one part of the system that links the framework.
class FrameworkMediaPlayer : public QObject, public MediaPlayerBackend {
public:
    FrameworkMediaPlayer(const QUrl &url, Listener *listener);
    ~FrameworkMediaPlayer() override;

    void play() override;
    void pause() override;
    void stop() override;
    void setPosition(qint64 milliseconds) override;
    qint64 position() const override;
    qint64 duration() const override;
    QObject *frameworkPlayer() const override;

private:
    Listener *m_listener;
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    QVideoSink *m_sink;
};
