#pragma once

#include <QString>
#include <QUrl>

// One image or video of a post.
struct Media {
    QUrl url;
    bool isVideo = false;
    // What the post says the picture shows (its "alt" text); empty for a
    // video and for an image without one.
    QString altText;
};
