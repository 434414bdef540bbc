/*
 * Gives the gallery tests a source of drawn pictures and a window to present the gallery in, with
 * the clock under manual control. One PictureItems object serves as both data source and delegate,
 * so a deletion in the gallery shrinks the list that later requests read. Its callbacks write to
 * its counters and lists, which tests then compare with what the gallery should have asked for. A
 * test calls open(), then settle() to let fetches and animations finish, before it checks
 * anything.
 */
#pragma once

#include "External/MediaGallery/GalleryItemsDataSource.h"
#include "External/MediaGallery/GalleryItemsDelegate.h"
#include "External/MediaGallery/GalleryViewController.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/ManualAnimationDriver.h"
#include "Platform/UI/Window.h"

#include "tests/support/PointerDriver.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <memory>

// Items made of pictures drawn on the spot; a fetch answers on the main queue,
// or never while `holdFetches` is on (answer later with deliverHeld()).
class PictureItems : public GalleryItemsDataSource, public GalleryItemsDelegate {
public:
    explicit PictureItems(QList<QSize> sizes)
    {
        for (int i = 0; i < sizes.size(); ++i)
            pictures.append(picture(sizes[i], i));
    }

    // The hue moves 70 degrees per item, so items 0, 1 and 2 get 0, 70 and 140, and neighbours
    // differ at a glance in a screenshot. The pen grows with the width, 15 pixels at 1200, and
    // never drops below 2.
    static QImage picture(QSize size, int n)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((n * 70) % 360, 160, 200));
        QPainter painter(&image);
        painter.setPen(QPen(Qt::white, std::max(2, size.width() / 80)));
        painter.drawRect(image.rect().adjusted(4, 4, -4, -4));
        painter.drawLine(image.rect().topLeft(), image.rect().bottomRight());
        return image;
    }

    int itemCount() const override { return int(pictures.size()); }
    GalleryItem provideGalleryItem(int index) const override
    {
        // An index out of range gives a null image here instead of failing. The callbacks below
        // keep their own copy, so deleting an item does not change what a pending fetch answers.
        const QImage image = pictures.value(index);
        // The override is const, but the callbacks must record what they were asked. They hold a
        // bare pointer, so this object has to outlive the items it hands out.
        auto *self = const_cast<PictureItems *>(this);
        GalleryItem item = GalleryItem::image([self, image](GalleryItem::FetchImageCompletion completion) {
            ++self->fetches;
            if (self->holdFetches) {
                self->held.append([completion, image] { completion(image); });
                return;
            }
            DispatchQueue::main().async([completion, image] { completion(image); });
        });
        if (sizedThumbnails) {
            item.setFetchThumbnailBlock([self, image](QSize pixels, GalleryItem::FetchImageCompletion completion) {
                self->thumbnailRequests.append(pixels);
                const QImage small = image.scaled(pixels, Qt::KeepAspectRatio);
                DispatchQueue::main().async([completion, small] { completion(small); });
            });
        }
        return item;
    }
    void removeGalleryItem(int index) override
    {
        // Noted before the list shrinks, so the index counts places as they were when the gallery
        // asked.
        removed.append(index);
        pictures.removeAt(index);
    }
    void deliverHeld()
    {
        // The answers are moved out first, because one of them may start another fetch. With
        // `holdFetches` still on, that fetch joins the emptied list and waits for the next call.
        const auto all = std::move(held);
        held.clear();
        for (const auto &answer : all)
            answer();
    }

    QList<QImage> pictures;
    QList<int> removed;
    // Counts fetches of the full picture, held ones included; thumbnail requests go to their own
    // list.
    int fetches = 0;
    bool holdFetches = false;
    // Items answer thumbnails at the size asked, and note each size asked.
    bool sizedThumbnails = false;
    QList<QSize> thumbnailRequests;
    QList<std::function<void()>> held;
};

// A window of the given size with a plain screen, over which the gallery is
// presented; time moves only when the test says.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window exists, so nothing it starts runs on real time. The setting is
        // shared by the whole process, which is why TearDown has to undo it.
        DispatchQueue::setManualClock(true);
        window = std::make_unique<Window>();
        root = new ViewController;
        window->setRootViewController(root);
        // The button frames and tile sizes the tests expect are worked out from this width of 375.
        window->resize(375, 667);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes while the clock is still manual, and events left by its closing run
        // before real time returns.
        window.reset();
        QCoreApplication::processEvents();
        DispatchQueue::setManualClock(false);
    }

    GalleryViewController *open(std::shared_ptr<PictureItems> source, int start = 0, GalleryConfiguration config = {},
                                bool withDelegate = true)
    {
        // Keeps the source alive for the test, since its callbacks point back at it without owning
        // it.
        items = source;
        auto *gallery = new GalleryViewController(start, source, withDelegate ? source : nullptr, nullptr, config);
        presentImageGallery(root, gallery);
        return gallery;
    }
    // Lets the fetches answer and the opening animation run out.
    void settle(std::chrono::milliseconds by = std::chrono::milliseconds(1000))
    {
        // Fetch answers are queued on the main queue, so they are delivered before time moves; the
        // last pass runs whatever the finished animations queued.
        QCoreApplication::processEvents();
        driver.advance(by);
        QCoreApplication::processEvents();
    }
    QWidget *galleryView(GalleryViewController *gallery) { return gallery->view(); }

    ManualAnimationDriver driver;
    std::unique_ptr<Window> window;
    ViewController *root = nullptr;
    std::shared_ptr<PictureItems> items;
};
