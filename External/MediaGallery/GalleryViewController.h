#pragma once

#include "External/MediaGallery/BlurView.h"
#include "External/MediaGallery/GalleryConfigurationItem.h"
#include "External/MediaGallery/GalleryPagingDataSource.h"
#include "External/MediaGallery/ItemControllerDelegate.h"

#include "Platform/UI/PageViewController.h"

#include <QAbstractButton>
#include <QMargins>
#include <QMenu>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class GalleryDisplacedViewsDataSource;
class QKeyEvent;
class GalleryItemsDataSource;
class GalleryItemsDelegate;
class ItemController;
class ThumbnailsViewController;
class VideoScrubber;
class VideoViewController;

// The full-screen media viewer: one page per item over a blurred, coloured
// backdrop, with a close, a "See All" and a "Delete" button, an optional
// header and footer, and the video controls on video pages. The buttons
// come and go with a single click on a page; a long press shares the item;
// a page flicked away closes the gallery.
//
// Make it with the items (and, to allow deleting, a delegate) and show it
// with presentImageGallery() over any screen of the window; it closes itself.
// It holds the items data source and delegate (shared), tells the delegate of
// deletions and reports through the optional completions below.
class GalleryViewController : public PageViewController, public ItemControllerDelegate {
    Q_OBJECT
public:
    GalleryViewController(int startIndex, std::shared_ptr<GalleryItemsDataSource> itemsDataSource,
                          std::shared_ptr<GalleryItemsDelegate> itemsDelegate = {},
                          GalleryDisplacedViewsDataSource *displacedViewsDataSource = nullptr,
                          const GalleryConfiguration &configuration = {}, QObject *parent = nullptr);
    ~GalleryViewController() override;

    int currentIndex = 0;
    // Set before the gallery shows; a view set later is laid out but not shown.
    QPointer<QWidget> headerView;
    QPointer<QWidget> footerView;

    std::function<void()> launchedCompletion;
    std::function<void(int)> landedPageAtIndexCompletion;
    std::function<void()> closedCompletion;
    std::function<void()> programmaticallyClosedCompletion;
    std::function<void()> swipedToDismissCompletion;

    // Shows the item at `index`; out of range, or the current one, does nothing.
    void page(int toIndex);
    // Fetches the content of the page on screen again.
    void reload(int atIndex);
    // Brings the pages in line after the item at `atIndex` went; closes when none is left.
    void removePage(int atIndex, std::function<void()> completion);
    // Closes as the program's own decision.
    void close();

    // Actions, public for the keyboard and for tests.
    void closeInteractively();
    void showThumbnails();
    void deleteItem();
    void rotate();
    void didEndPlaying();

    BlurView *overlayView() const { return m_overlayView; }
    QAbstractButton *closeButton() const { return m_closeButton; }
    QAbstractButton *seeAllCloseButton() const { return m_seeAllCloseButton; }
    QAbstractButton *thumbnailsButton() const { return m_thumbnailsButton; }
    QAbstractButton *deleteButton() const { return m_deleteButton; }
    VideoScrubber *scrubber() const { return m_scrubber; }
    bool decorationViewsHidden() const { return m_decorationViewsHidden; }
    bool isAnimating() const { return m_isAnimating; }
    GalleryPagingDataSource *pagingDataSource() const { return m_pagingDataSource.get(); }
    ItemController *initialItemController() const;
    ItemController *currentItemController() const;
    // The share menu of the last long press while it is open.
    QMenu *shareMenu() const { return m_shareMenu; }

    // The insets of the area free of system bars, before the gallery's own
    // adjustment; a desktop window has none (test hook).
    void setBaseSafeAreaInsets(QMargins insets) { m_baseSafeAreaInsets = insets; }
    QMargins safeAreaInsets() const;

    ButtonLayout closeLayout = ButtonLayout::pinRight(8, 16);
    ButtonLayout seeAllCloseLayout = ButtonLayout::pinRight(8, 16);
    ButtonLayout thumbnailsLayout = ButtonLayout::pinLeft(8, 16);
    ButtonLayout deleteLayout = ButtonLayout::pinRight(8, 66);
    HeaderLayout headerLayout = HeaderLayout::center(25);
    FooterLayout footerLayout = FooterLayout::center(25);
    bool statusBarHidden = true;
    double rotationDuration = 0.15;
    GalleryRotationMode rotationMode = GalleryRotationMode::always;
    double decorationViewsFadeDuration = 0.15;
    static constexpr qreal swipeToDismissFadeOutAccelerationFactor = 6;

    // ItemControllerDelegate
    void itemControllerDidSwipeToDismiss(ItemController *controller, double distanceToEdge) override;
    void itemControllerDidFinishSwipeToDismissSuccessfully() override;
    void itemControllerDidSingleTap(ItemController *controller) override;
    void itemControllerDidLongPress(ItemController *controller, ItemView *itemView) override;
    void itemControllerWillAppear(ItemController *controller) override;
    void itemControllerWillDisappear(ItemController *controller) override;
    void itemControllerDidAppear(ItemController *controller) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    virtual void viewDidLayoutSubviews();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static qreal dividerWidth(const GalleryConfiguration &configuration);
    void applyConfiguration(const GalleryConfiguration &configuration);
    void configureButton(QAbstractButton *button, void (GalleryViewController::*action)());
    void configureOverlayView();
    void presentInitially();
    void layoutButton(QAbstractButton *button, const ButtonLayout &layout);
    void layoutHeaderView();
    void layoutFooterView();
    void layoutScrubber();
    void animateDecorationViews(bool visible);
    void closeDecorationViews(std::function<void()> completion);
    void closeGallery(bool animated, std::function<void()> completion);
    QList<QWidget *> decorationViews() const;
    bool currentPageIsVideo() const;
    VideoViewController *currentVideoPage() const;
    bool keyPressed(const QKeyEvent &event);
    // Controls (the buttons, the header and footer, the video controls) are
    // hidden whenever they are faded out, so that neither the focus nor a
    // screen reader finds controls nobody sees.
    static void fadeControl(QWidget *control, qreal alpha, std::chrono::milliseconds duration);
    static void setControlAlpha(QWidget *control, qreal alpha);

    std::shared_ptr<GalleryItemsDataSource> m_itemsDataSource;
    std::shared_ptr<GalleryItemsDelegate> m_itemsDelegate;
    // Ours until the view takes it; the view may go first, with it.
    QPointer<BlurView> m_overlayView;
    QPointer<QAbstractButton> m_closeButton;
    QPointer<QAbstractButton> m_seeAllCloseButton;
    QPointer<QAbstractButton> m_thumbnailsButton;
    QPointer<QAbstractButton> m_deleteButton;
    VideoScrubber *m_scrubber;
    QPointer<ViewController> m_initialItemController;
    std::unique_ptr<GalleryPagingDataSource> m_pagingDataSource;
    bool m_decorationViewsHidden = false;
    bool m_isAnimating = false;
    bool m_initialPresentationDone = false;
    bool m_continuePlayVideoOnEnd = false;
    QMargins m_baseSafeAreaInsets;
    QPointer<QMenu> m_shareMenu;
    qreal m_rotationAngle = 0;
};

// Shows the gallery over the whole window of `presenter`, without the
// platform's animation (the gallery animates itself).
void presentImageGallery(ViewController *presenter, GalleryViewController *gallery,
                         std::function<void()> completion = {});
