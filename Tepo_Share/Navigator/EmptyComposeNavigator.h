#pragma once

#include "Platform/UI/NavigationController.h"
#include "TepoUIKit/Helper/ComposeNavigatorProtocol.h"

#include <QPointer>

// The share window's compose navigator: links are inserted through the
// insert-link screen pushed onto the compose screen's own navigation
// controller; images and the gallery are not offered here, so those
// requests do nothing.
class EmptyComposeNavigator : public ComposeNavigatorProtocol {
public:
    explicit EmptyComposeNavigator(NavigationController *navigationController);

    NavigationController *navigationController() const { return m_navigationController; }

    void openLinkInsertion(LinkCompletion completion) override;
    void openImageInsertion(QWidget *sourceView, ImageInsertion imageInsertion, ImageUpload imageUpload) override;
    void openGallery(const std::shared_ptr<GalleryDataSource> &dataSource) override;

private:
    // The navigation controller owns the compose screen, which owns this
    // navigator: a strong hold here would be a cycle.
    QPointer<NavigationController> m_navigationController;
};
