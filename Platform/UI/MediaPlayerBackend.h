#pragma once

#include <QImage>
#include <QString>

class QObject;
class QUrl;

// What MediaPlayer asks of the media framework, and what it hears back.
//
// The framework (Qt Multimedia and the sound libraries it links) is large
// and only a video page needs it, so it lives in a module of its own,
// tepo-media-player.so in libexec/tepo/ beside the program's folder, loaded
// the first time a player is made. This header is all the program and the
// module share: plain interfaces with no framework types and no meta-objects,
// so neither side needs symbols of the other.
class MediaPlayerBackend {
public:
    // How far an item has loaded.
    enum class MediaState {
        loaded,       // ready to play (also while buffering)
        endOfMedia,   // played to its end
        invalidMedia, // nothing there can be played
    };
    enum class Error { resource, format, network, accessDenied, other };

    // Calls arrive on the main thread, from within the framework's own.
    class Listener {
    public:
        virtual void mediaStateChanged(MediaState state) = 0;
        virtual void errorOccurred(Error error, const QString &message) = 0;
        virtual void playingChanged(bool playing) = 0;
        virtual void frameArrived(const QImage &frame) = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~MediaPlayerBackend() = default;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    virtual qint64 position() const = 0;
    // 0 while unknown or for an item without length.
    virtual qint64 duration() const = 0;
    // The framework's own player object, for tests that make it report.
    virtual QObject *frameworkPlayer() const = 0;
};

// The module's entry point, by this name: a player of `url` that tells
// `listener` (which outlives it) what happens.
using MakeMediaPlayerBackend = MediaPlayerBackend *(*)(const QUrl &url, MediaPlayerBackend::Listener *listener);
inline constexpr char makeMediaPlayerBackendSymbol[] = "tepoMakeMediaPlayerBackend";

// The version of the two interfaces above, which the module reports by the
// function of this name: one more with every change to either, so a module
// left from another build fails to load instead of being called through a
// layout it does not have.
inline constexpr int mediaPlayerInterfaceVersion = 1;
using MediaPlayerInterfaceVersion = int (*)();
inline constexpr char mediaPlayerInterfaceVersionSymbol[] = "tepoMediaPlayerInterfaceVersion";
