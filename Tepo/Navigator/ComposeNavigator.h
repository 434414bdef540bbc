#pragma once

#include "Platform/UI/ImagePickerController.h"
#include "Platform/UI/NavigationController.h"
#include "TepoUIKit/Helper/ComposeNavigatorProtocol.h"

#include <QPointer>

#include <memory>

class ComposeViewModel;

// What the compose screen asks of the application: the insert-link screen,
// the sheet that adds an image by its address or by upload, the image
// picker, and the gallery of the attached images. Works on the navigation
// controller that holds the compose screen (a reply's own, or the compose
// window's), which it holds weakly: once that has gone every request does
// nothing. A sheet or picker is not opened while that controller already
// presents something.
//
// Make it with std::make_shared: the sheet's actions and the picker hold it
// weakly, and a choice made after it has gone does nothing.
class ComposeNavigator : public ComposeNavigatorProtocol,
                         public ImagePickerController::Delegate,
                         public std::enable_shared_from_this<ComposeNavigator> {
public:
    ComposeNavigator(NavigationController *navigationController, std::shared_ptr<ComposeViewModel> viewModel);
    ~ComposeNavigator() override;

    NavigationController *navigationController() const { return m_navigationController; }
    const std::shared_ptr<ComposeViewModel> &viewModel() const { return m_viewModel; }

    void openLinkInsertion(LinkCompletion completion) override;
    void openImageInsertion(QWidget *sourceView, ImageInsertion imageInsertion, ImageUpload imageUpload) override;
    void openGallery(const std::shared_ptr<GalleryDataSource> &dataSource) override;

    // A readable pick goes to the latest upload action's callback, once, and
    // closes the picker; anything else leaves the picker open.
    void imagePickerController(ImagePickerController &picker, const ImagePickerController::Info &info) override;

private:
    void openImageAddressInsertion(const ImageInsertion &imageInsertion);
    void presentImagePicker(QWidget *sourceView);

    QPointer<NavigationController> m_navigationController;
    std::shared_ptr<ComposeViewModel> m_viewModel;
    // Where a picked image goes: set by the upload action, before the
    // picker opens, and kept until the next upload action replaces it.
    ImageUpload m_imageSelection;
};
