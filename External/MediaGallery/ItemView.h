#pragma once

#include <QImage>

#include <optional>

// The view that shows one item; setting its image shows the picture.
class ItemView {
public:
    virtual ~ItemView() = default;
    virtual std::optional<QImage> image() const = 0;
    virtual void setImage(std::optional<QImage> image) = 0;
};
