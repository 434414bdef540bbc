#pragma once

#include <QUrl>

// One image or video of a post.
struct Media {
    QUrl url;
    bool isVideo = false;
};
