#pragma once

#include "Platform/UI/PopupController.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include <QFileDialog>
#include <QWidget>

// Lets the user pick one image file: a file dialog for image files that
// starts in the pictures folder and never blocks (no nested event loop).
// The chosen file is decoded with QImageReader, whose allocation limit
// stays in force, so a file claiming enormous dimensions is refused instead
// of exhausting memory; the image is turned upright from its orientation
// tag.
//
// The delegate hears of each pick and dismisses the picker when it is
// content; a picker that is not dismissed stays open for another choice.
// Set the delegate before present(). A cancelled dialog asks the delegate,
// whose default closes the picker; without a delegate the picker closes.
class ImagePickerController : public PopupController {
    Q_OBJECT
public:
    struct Info {
        // None when the file could not be read as an image.
        std::optional<QImage> originalImage;
        QString path;
    };

    class Delegate {
    public:
        virtual ~Delegate();
        virtual void imagePickerController(ImagePickerController &picker, const Info &info) = 0;
        virtual void imagePickerControllerDidCancel(ImagePickerController &picker);
    };

    explicit ImagePickerController(QObject *parent = nullptr);
    ~ImagePickerController() override;

    // Held weakly: once the delegate has gone a pick closes the picker.
    void setDelegate(std::weak_ptr<Delegate> delegate) { m_delegate = std::move(delegate); }

    // The view the dialog belongs to; none: the presenter's view.
    QWidget *sourceView() const { return m_sourceView; }
    void setSourceView(QWidget *view) { m_sourceView = view; }

    // Opens the dialog over `presenter` (see PopupController for refusals).
    void present(ViewController *presenter);
    void dismiss() override;

    // The open dialog, null when closed.
    QFileDialog *dialog() const { return m_dialog; }

    // Reads an image file as a pick does.
    static std::optional<QImage> readImage(const QString &path);

private:
    void fileSelected(const QString &path);
    void cancelled();

    std::weak_ptr<Delegate> m_delegate;
    QPointer<QWidget> m_sourceView;
    QPointer<QFileDialog> m_dialog;
};
