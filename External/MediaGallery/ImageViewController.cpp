/*
 * Plugs a new, parentless GalleryImageView into the inherited page as content.
 */
#include "External/MediaGallery/ImageViewController.h"

#include "External/MediaGallery/GalleryImageView.h"

QWidget *ImageViewController::makeItemView()
{
    return new GalleryImageView;
}
