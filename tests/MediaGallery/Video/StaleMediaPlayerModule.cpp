// A media player module of another build, for the tests of how a player
// takes its module. With REPORTED_VERSION it is of another interface: what it
// makes stands for an object of another layout and must never be used. Without,
// it is of the current interface and makes no player.
#include "Platform/UI/MediaPlayerBackend.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int tepoMediaPlayerInterfaceVersion()
{
#ifdef REPORTED_VERSION
    return REPORTED_VERSION;
#else
    return mediaPlayerInterfaceVersion;
#endif
}

extern "C" Q_DECL_EXPORT MediaPlayerBackend *tepoMakeMediaPlayerBackend(const QUrl &, MediaPlayerBackend::Listener *)
{
#ifdef REPORTED_VERSION
    static char otherLayout[64];
    return reinterpret_cast<MediaPlayerBackend *>(otherLayout);
#else
    return nullptr;
#endif
}
