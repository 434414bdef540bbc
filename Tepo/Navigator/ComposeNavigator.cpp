/*
 * Serves the compose screen's requests by pushing insert-link screens on its navigation stack and
 * presenting sheets, the picker and the gallery over it. Adding an image starts with a sheet whose
 * actions lead either to an address screen or to the picker. On the upload path the callback is
 * stored first, the picker then reports to this object as its delegate, and the picked image is
 * passed to that callback.
 */
#include "Tepo/Navigator/ComposeNavigator.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/AlertController.h"
#include "Tepo/Navigator/MediaGalleryFactory.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"
#include "TepoUIKit/ViewController/InsertLinkViewController.h"

namespace {

QString localized(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

} // namespace

ComposeNavigator::ComposeNavigator(NavigationController *navigationController,
                                   std::shared_ptr<ComposeViewModel> viewModel)
    : m_navigationController(navigationController), m_viewModel(std::move(viewModel))
{}

ComposeNavigator::~ComposeNavigator() = default;

// The completion is moved into the pushed screen, which holds it from then on; nothing of it is
// kept here.
void ComposeNavigator::openLinkInsertion(LinkCompletion completion)
{
    if (!m_navigationController)
        return;
    auto *insertLink = new InsertLinkViewController;
    insertLink->completion = std::move(completion);
    m_navigationController->pushViewController(insertLink, true);
}

// Returns once the sheet is up. The callbacks are copied into its actions, so they must stay valid
// until the user chooses.
void ComposeNavigator::openImageInsertion(QWidget *sourceView, ImageInsertion imageInsertion, ImageUpload imageUpload)
{
    if (!m_navigationController || PopupController::isPresenting(m_navigationController))
        return;
    const std::weak_ptr<ComposeNavigator> weakSelf = weak_from_this();
    // The source view may be deleted while the sheet is open; the picker then gets a null anchor
    // instead of a dangling one.
    const QPointer<QWidget> anchor(sourceView);

    auto *sheet = new AlertController(localized("COMPOSENAVIGATOR_OPENIMAGEALERT_TITLE"), std::nullopt);
    // The sheet has closed by the time a handler runs: cancelling needs none.
    sheet->addAction(
        AlertAction(localized("COMPOSENAVIGATOR_OPENIMAGEALERT_CANCELACTION"), AlertAction::Style::cancel));
    sheet->addAction(AlertAction(localized("COMPOSENAVIGATOR_OPENIMAGEALERT_URLACTION"),
                                 AlertAction::Style::defaultStyle, [weakSelf, imageInsertion] {
                                     // The locked pointer keeps the navigator alive for the length
                                     // of the handler.
                                     if (const auto self = weakSelf.lock())
                                         self->openImageAddressInsertion(imageInsertion);
                                 }));
    // Read once, as the sheet is built: a later change of the setting doesn't alter an open sheet.
    if (m_viewModel->imageUploadEnabled()) {
        sheet->addAction(AlertAction(localized("COMPOSENAVIGATOR_OPENIMAGEALERT_UPLOADACTION"),
                                     AlertAction::Style::defaultStyle, [weakSelf, anchor, imageUpload] {
                                         const auto self = weakSelf.lock();
                                         if (!self)
                                             return;
                                         // Before the picker opens, so that its first pick finds it.
                                         self->m_imageSelection = [imageUpload](const QImage &image) {
                                             if (imageUpload)
                                                 imageUpload(image);
                                         };
                                         self->presentImagePicker(anchor);
                                     }));
    }
    sheet->setSourceView(sourceView);
    sheet->present(m_navigationController);
}

// Reuses the insert-link screen for an image, so its title and address become those of the image.
void ComposeNavigator::openImageAddressInsertion(const ImageInsertion &imageInsertion)
{
    if (!m_navigationController)
        return;
    auto *insertLink = new InsertLinkViewController;
    insertLink->completion = [imageInsertion](const std::optional<QString> &title, const std::optional<QUrl> &url) {
        // Both values are required: a title without an address, or the reverse, inserts nothing.
        if (!title || !url || !imageInsertion)
            return;
        imageInsertion(ComposeViewModel::Image(*title, *url));
    };
    m_navigationController->pushViewController(insertLink, true);
}

// Checks the controller again, since it may have gone between opening the sheet and choosing.
void ComposeNavigator::presentImagePicker(QWidget *sourceView)
{
    if (!m_navigationController)
        return;
    auto *picker = new ImagePickerController;
    // A weak delegate, so an open picker doesn't keep this navigator alive.
    picker->setDelegate(weak_from_this());
    picker->setSourceView(sourceView);
    picker->present(m_navigationController);
}

void ComposeNavigator::imagePickerController(ImagePickerController &picker, const ImagePickerController::Info &info)
{
    // No decoded image means returning before dismiss(), which leaves the user free to pick
    // another.
    if (!info.originalImage)
        return;
    if (m_imageSelection)
        m_imageSelection(*info.originalImage);
    picker.dismiss();
}

void ComposeNavigator::openGallery(const std::shared_ptr<GalleryDataSource> &dataSource)
{
    if (!m_navigationController || PopupController::isPresenting(m_navigationController))
        return;
    // Deleting a page removes that image from the post.
    MediaGalleryFactory::presentGallery(m_navigationController, dataSource, MediaGalleryFactory::Deletion::allowed);
}
