/*
 * Runs a pick from dialog to delegate. present() opens the dialog; an accepted file is decoded and
 * handed to the delegate, and a rejected dialog goes to cancelled(). The presentation lasts until
 * dismiss() is called, so after a pick the same dialog is opened again unless the delegate has
 * dismissed the picker.
 */
#include "Platform/UI/ImagePickerController.h"

#include "Platform/UI/ViewController.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

ImagePickerController::Delegate::~Delegate() = default;

void ImagePickerController::Delegate::imagePickerControllerDidCancel(ImagePickerController &picker)
{
    picker.dismiss();
}

ImagePickerController::ImagePickerController(QObject *parent) : PopupController(parent) {}

ImagePickerController::~ImagePickerController()
{
    // The dialog's parent is a window, not this object, so it is deleted here. The guarded pointer
    // is null if that window has already destroyed it.
    delete m_dialog;
}

std::optional<QImage> ImagePickerController::readImage(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

void ImagePickerController::present(ViewController *presenter)
{
    if (!beginPresentation(presenter))
        return;
    // The source view's window wins over the presenter's, so the dialog sits above the window the
    // pick came from.
    QWidget *parent = m_sourceView ? m_sourceView->window() : presenter->view()->window();
    // The pictures folder, the home folder where there is none.
    QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    m_dialog = new QFileDialog(parent, tr("Choose an Image"), start);
    m_dialog->setObjectName(QStringLiteral("imagePickerDialog"));
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList mimeTypes;
    for (const QByteArray &type : QImageReader::supportedMimeTypes())
        mimeTypes.append(QString::fromLatin1(type));
    // Has to precede the name filters: it replaces the whole filter list, which is then read back
    // and put after the combined entry.
    m_dialog->setMimeTypeFilters(mimeTypes);
    // All image types together, the one a person wants first.
    QStringList patterns;
    // With the formats png and jpg the combined filter holds "*.png *.jpg".
    for (const QByteArray &suffix : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(suffix));
    const QString allImages = tr("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
    m_dialog->setNameFilters(QStringList{allImages} + m_dialog->nameFilters());
    m_dialog->selectNameFilter(allImages);
    // Handled once the dialog has closed, so that it can be opened again.
    connect(m_dialog, &QFileDialog::accepted, this, [this] {
        const QStringList files = m_dialog ? m_dialog->selectedFiles() : QStringList();
        if (!files.isEmpty())
            fileSelected(files.first());
    });
    connect(m_dialog, &QFileDialog::rejected, this, &ImagePickerController::cancelled);
    m_dialog->open();
}

void ImagePickerController::dismiss()
{
    // A second call does nothing, so the presentation is ended only once.
    if (!isPresented())
        return;
    if (m_dialog) {
        // Disconnected before hiding, so that closing the dialog cannot come back as a pick or a
        // cancellation.
        m_dialog->disconnect(this);
        m_dialog->hide();
        // dismiss() can run inside a signal of this very dialog, so deletion waits for the event
        // loop.
        m_dialog->deleteLater();
    }
    m_dialog = nullptr;
    endPresentation();
}

void ImagePickerController::fileSelected(const QString &path)
{
    const Info info{readImage(path), path};
    // The delegate may destroy the picker during the call; this pointer then turns null and the
    // members are left alone.
    QPointer<ImagePickerController> self(this);
    // The locked pointer keeps the delegate alive until its call returns.
    if (const std::shared_ptr<Delegate> delegate = m_delegate.lock())
        delegate->imagePickerController(*this, info);
    else
        dismiss();
    // Not dismissed: the picker stays open for another choice.
    if (self && self->isPresented() && self->m_dialog)
        self->m_dialog->open();
}

void ImagePickerController::cancelled()
{
    if (const std::shared_ptr<Delegate> delegate = m_delegate.lock())
        delegate->imagePickerControllerDidCancel(*this);
    else
        dismiss();
}
