#pragma once

#include "External/MediaGallery/ItemBaseController.h"

// A gallery page showing one image.
class ImageViewController : public ItemBaseController {
    Q_OBJECT
public:
    using ItemBaseController::ItemBaseController;

protected:
    QWidget *makeItemView() override;
};
