/*
 * Answers a link request by pushing a screen that holds the caller's completion; once the
 * navigation controller is gone, the request is dropped and the completion is not called.
 */
#include "Tepo_Share/Navigator/EmptyComposeNavigator.h"

#include "TepoUIKit/ViewController/InsertLinkViewController.h"

EmptyComposeNavigator::EmptyComposeNavigator(NavigationController *navigationController)
    : m_navigationController(navigationController)
{}

void EmptyComposeNavigator::openLinkInsertion(LinkCompletion completion)
{
    if (!m_navigationController)
        return;
    auto *screen = new InsertLinkViewController;
    // Set before the push, so the screen is complete when it appears.
    screen->completion = std::move(completion);
    m_navigationController->pushViewController(screen, true);
}

void EmptyComposeNavigator::openImageInsertion(QWidget *, ImageInsertion, ImageUpload) {}

void EmptyComposeNavigator::openGallery(const std::shared_ptr<GalleryDataSource> &) {}
