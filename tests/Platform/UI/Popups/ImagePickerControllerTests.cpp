/*
 * Runs the image picker's file dialog against real files in a temporary folder and checks what its
 * delegate receives and when the picker closes. The fixture shows a screen, writes the files,
 * presents a picker and operates the dialog's own widgets. The recording delegate takes part in
 * the flow: it dismisses the picker after a pick with an image, and a pick without one leaves the
 * dialog open for the next choice. Closed pickers delete themselves, so tests that look at one
 * afterwards hold it in a QPointer.
 */
#include "Platform/UI/ImagePickerController.h"
#include "Platform/UI/ViewController.h"
#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records each pick; dismisses the picker for readable images only, as the
// compose screen's navigator does.
class RecordingDelegate : public ImagePickerController::Delegate {
public:
    QList<ImagePickerController::Info> picks;
    int cancels = 0;
    void imagePickerController(ImagePickerController &picker, const ImagePickerController::Info &info) override
    {
        // Stores a copy, so the pick can still be examined after the picker has deleted itself.
        picks.append(info);
        if (info.originalImage)
            picker.dismiss();
    }
    void imagePickerControllerDidCancel(ImagePickerController &picker) override
    {
        ++cancels;
        // Passes the call on to the base class, so that counting does not replace the default
        // handling of a cancel.
        Delegate::imagePickerControllerDidCancel(picker);
    }
};

struct PickerFixture : ::testing::Test {
    // Done here rather than in a constructor so that ASSERT can stop a test whose folder or window
    // is not ready.
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        screen.view()->resize(400, 300);
        screen.view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.view()));
    }

    // The file format follows from the suffix of the name: "garden.png" is written as PNG,
    // "good.jpg" as JPEG.
    QString writeImage(const QString &name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Writes any content under any name, such as text in a .png file. The QFile closes at the end
    // of the function, so the bytes are on disk before the path is used.
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Returns a plain pointer that dangles once the closed picker has been deleted; wrap it in a
    // QPointer if it is needed after closing.
    ImagePickerController *present()
    {
        auto *picker = new ImagePickerController;
        picker->setDelegate(delegate);
        picker->present(&screen);
        EXPECT_TRUE(picker->isPresented());
        EXPECT_TRUE(picker->dialog() && picker->dialog()->isVisible());
        return picker;
    }
    // Chooses `path` in the open dialog as a person would, and waits for
    // the dialog to close (it may open again at once).
    static void pick(ImagePickerController *picker, const QString &path)
    {
        QFileDialog *dialog = picker->dialog();
        // A failed ASSERT returns from this helper only; the calling test goes on and meets its
        // own checks.
        ASSERT_TRUE(dialog);
        // A reopened dialog still holds the last choice, which a click on
        // another file would replace.
        if (auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
            list->clearSelection();
        // The object names here and above are those of Qt's own widget dialog; a native desktop
        // dialog has no such children to find.
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(fileName);
        fileName->setText(path);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Open));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        // Handles what the click has queued before the caller looks at the delegate or the dialog.
        QCoreApplication::processEvents();
    }

    QTemporaryDir files;
    ViewController screen;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

} // namespace

TEST_F(PickerFixture, OpensWithoutBlockingInThePicturesFolderForImageFiles)
{
    // The desktop's pictures folder, as its user-dirs file names it.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // With an empty value the path below would become "/user-dirs.dirs" at the root of the file
    // system.
    ASSERT_FALSE(configHome.isEmpty());
    QDir().mkpath(configHome);
    QFile userDirs(configHome + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_PICTURES_DIR=\"" + files.path().toUtf8() + "\"\n");
    // Closing flushes the line to disk, which has to happen before the picker looks up the folder.
    userDirs.close();

    ImagePickerController *picker = present();
    QFileDialog *dialog = picker->dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(files.path()).absolutePath());
    EXPECT_TRUE(dialog->selectedNameFilter().contains(QStringLiteral("*.png")));
    EXPECT_TRUE(dialog->selectedNameFilter().contains(QStringLiteral("*.jpg")));
    picker->dismiss();
    // The entry names this test's temporary folder, which vanishes with the fixture, so it must
    // not stay behind for later tests.
    userDirs.remove();
}

TEST_F(PickerFixture, HandsTheDecodedImageOnAndClosesWhenTheDelegateDismisses)
{
    const QString path = writeImage(QStringLiteral("garden.png"), QSize(64, 48));
    QPointer<ImagePickerController> picker = present();
    QSignalSpy closed(picker.data(), &PopupController::didDismiss);
    pick(picker, path);
    // Stops on an empty list, since first() below needs an element.
    ASSERT_EQ(delegate->picks.size(), 1);
    ASSERT_TRUE(delegate->picks.first().originalImage);
    EXPECT_EQ(delegate->picks.first().originalImage->size(), QSize(64, 48));
    EXPECT_EQ(delegate->picks.first().path, path);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(PopupController::isPresenting(&screen));
    // Closing only schedules the deletion; this delivers it so that the guarded pointer can turn
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(picker) << "a closed picker deletes itself";
}

TEST_F(PickerFixture, AFileThatIsNoImageLeavesThePickerOpenForAnotherChoice)
{
    const QString broken = writeBytes(QStringLiteral("broken.png"), QByteArray("not an image at all"));
    // 1000 by 1000 pixels decode to 4 MB, past a limit of 1 MB.
    const QString huge = writeImage(QStringLiteral("huge.png"), QSize(1000, 1000));
    // Sets Qt's process-wide decoding limit for as long as the object lives. The initialiser of
    // "previous" runs before the constructor body, so it saves the old limit before the new one
    // replaces it.
    struct LimitInMegabytes {
        explicit LimitInMegabytes(int limit) { QImageReader::setAllocationLimit(limit); }
        ~LimitInMegabytes() { QImageReader::setAllocationLimit(previous); }
        int previous = QImageReader::allocationLimit();
    };
    // Held in an optional so that reset() can restore the limit midway, while an ASSERT that
    // leaves the test early still restores it through the destructor.
    std::optional<LimitInMegabytes> limit(std::in_place, 1);
    const QString good = writeImage(QStringLiteral("good.jpg"), QSize(10, 20));
    QPointer<ImagePickerController> picker = present();

    pick(picker, broken);
    pick(picker, huge);
    ASSERT_EQ(delegate->picks.size(), 2);
    EXPECT_FALSE(delegate->picks.at(0).originalImage);
    EXPECT_FALSE(delegate->picks.at(1).originalImage) << "decoding keeps to the allocation limit";
    limit.reset();
    // Two failed picks were reported, yet the same picker is still up and takes the third choice
    // below.
    ASSERT_TRUE(picker->isPresented());
    ASSERT_TRUE(picker->dialog() && picker->dialog()->isVisible());

    pick(picker, good);
    ASSERT_EQ(delegate->picks.size(), 3);
    EXPECT_EQ(delegate->picks.at(2).path.toStdString(), good.toStdString());
    ASSERT_TRUE(delegate->picks.at(2).originalImage);
    EXPECT_EQ(delegate->picks.at(2).originalImage->size(), QSize(10, 20));
    EXPECT_TRUE(!picker || !picker->isPresented());
}

TEST_F(PickerFixture, CancellingOrLosingTheDelegateClosesThePicker)
{
    QPointer<ImagePickerController> cancelled = present();
    // The cancel has to reach the delegate within this call, as the counter is read without
    // waiting.
    cancelled->dialog()->reject();
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_TRUE(!cancelled || !cancelled->isPresented());

    const QString path = writeImage(QStringLiteral("a.png"), QSize(4, 4));
    QPointer<ImagePickerController> orphan = present();
    // Releases the fixture's reference to the delegate. Nobody is then left to call dismiss()
    // after the pick, so the picker has to close by itself.
    delegate.reset();
    pick(orphan, path);
    EXPECT_TRUE(!orphan || !orphan->isPresented());
    EXPECT_FALSE(PopupController::isPresenting(&screen));
}
