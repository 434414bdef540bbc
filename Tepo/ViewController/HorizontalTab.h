#pragma once

#include "Platform/UI/Image.h"

#include <QString>

// One entry of the vertical tab sidebar.
struct HorizontalTab {
    Image image;
    QString title;
    bool operator==(const HorizontalTab &other) const { return image == other.image && title == other.title; }
};
