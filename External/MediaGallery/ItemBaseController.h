#pragma once

#include "External/MediaGallery/GalleryConfigurationItem.h"
#include "External/MediaGallery/GalleryItem.h"
#include "External/MediaGallery/GallerySwipeToDismissTransition.h"
#include "External/MediaGallery/ItemController.h"
#include "External/MediaGallery/SwipeToDismiss.h"

#include "Platform/UI/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

class ActivityIndicatorView;
class DisplaceableView;
class ItemControllerDelegate;
class ItemView;
class LongPressGestureRecognizer;
class MultiTapGestureRecognizer;
class PanGestureRecognizer;
class ZoomingScrollView;

// One page of the gallery: a zoomable scroll view holding the item view, a
// spinner until the picture arrives, and the gestures: double click to zoom,
// a single click (told to the gallery, which shows or hides its controls), a
// long press (the gallery shares the item) and a drag that flicks the item
// away (swipe to dismiss).
//
// Made in two phases: the constructor only stores the settings; the view
// (built by the subclass's makeItemView() and the hierarchy here) loads on
// first access, which also starts the fetch. The paging data source does
// both before it hands the page out.
class ItemBaseController : public ViewController, public ItemController {
    Q_OBJECT
public:
    ItemBaseController(int index, int itemCount, GalleryItem::FetchImageBlock fetchImageBlock,
                       const GalleryConfiguration &configuration, bool isInitialController, QObject *parent = nullptr);
    ~ItemBaseController() override;

    // ItemController
    int index() const override { return m_index; }
    bool isInitialController() const override { return m_isInitialController; }
    void setInitialController(bool initial) override { m_isInitialController = initial; }
    ItemControllerDelegate *delegate() const override;
    void setDelegate(ItemControllerDelegate *delegate) override;
    GalleryDisplacedViewsDataSource *displacedViewsDataSource() const override { return m_displacedViewsDataSource; }
    void setDisplacedViewsDataSource(GalleryDisplacedViewsDataSource *source) override
    {
        m_displacedViewsDataSource = source;
    }
    void fetchImage() override;
    void presentItem(const std::function<void()> &alongsideAnimation, std::function<void()> completion) override;
    void dismissItem(const std::function<void()> &alongsideAnimation, std::function<void()> completion) override;
    void closeDecorationViews(double duration) override;

    int itemCount() const { return m_itemCount; }

    // What a screen reader calls the picture once it shows (the item's alt
    // text); "Image N of M" when empty.
    QString itemAccessibleName() const { return m_itemAccessibleName; }
    void setItemAccessibleName(const QString &name) { m_itemAccessibleName = name; }

    // Zooming from the keyboard: one step in or out, within the zoom
    // limits, about the middle of the page; and back to the fitted size.
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    static constexpr qreal keyboardZoomStep = 1.5;
    // Moves a zoomed-in item by one step towards `direction` (the way an
    // arrow key points, so the content beyond that edge comes into view).
    void pan(PanDirection direction);
    // The zoom a double click goes to from the fitted size: twice that
    // size, or the scale that shows the picture's own pixels, or that
    // fills the page (a panorama), whichever is largest.
    qreal doubleClickZoomScale() const;
    QWidget *itemViewWidget() const { return m_itemViewWidget; }
    ItemView *itemView() const { return m_itemView; }
    ZoomingScrollView *scrollView() const { return m_scrollView; }
    ActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    std::optional<SwipeToDismiss> swipingToDismiss() const { return m_swipingToDismiss; }
    bool isAnimating() const { return m_isAnimating; }

    MultiTapGestureRecognizer *doubleTapRecognizer() const { return m_doubleTapRecognizer; }
    MultiTapGestureRecognizer *singleTapRecognizer() const { return m_singleTapRecognizer; }
    LongPressGestureRecognizer *longPressRecognizer() const { return m_longPressRecognizer; }
    PanGestureRecognizer *swipeToDismissRecognizer() const { return m_swipeToDismissRecognizer; }

    // Settings, from the configuration.
    GalleryPresentationStyle presentationStyle = GalleryPresentationStyle::displacement;
    double doubleTapToZoomDuration = 0.15;
    double displacementDuration = 0.55;
    double reverseDisplacementDuration = 0.25;
    double itemFadeDuration = 0.3;
    AnimationCurve displacementTimingCurve = AnimationCurve::linear;
    qreal displacementSpringBounce = 0.7;
    const qreal minimumZoomScale = 1;
    qreal maximumZoomScale = 8;
    GalleryPagingMode pagingMode = GalleryPagingMode::standard;
    qreal thresholdVelocity = 500;
    bool displacementKeepOriginalInPlace = false;
    qreal displacementInsetMargin = 50;
    GallerySwipeToDismissMode swipeToDismissMode = GallerySwipeToDismissMode::always();
    bool toggleDecorationViewBySingleTap = true;
    bool activityViewByLongPress = true;

    // The zoom at which a content size fills a bounding size; none without area.
    static std::optional<qreal> fillScale(QSizeF content, QSizeF bounds);
    static QSizeF aspectFit(QSizeF size, QSizeF inside);
    static PanDirection swipeDirection(QPointF velocity);

    // The size the flying picture takes when the page presents by displacement.
    virtual QSizeF displacementTargetSize(QSizeF size) const;

protected:
    // The view that shows the item: a QWidget that is also an ItemView.
    virtual QWidget *makeItemView() = 0;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    virtual void viewDidLayoutSubviews();
    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual void configureScrollView();
    virtual void configureGestureRecognizers();
    virtual void createViewHierarchy();
    virtual void scrollViewDidZoom();
    virtual void scrollViewDidSingleTap();
    virtual void scrollViewDidLongPress();
    virtual void scrollViewDidDoubleTap(MultiTapGestureRecognizer *recognizer);
    virtual void scrollViewDidSwipeToDismiss(PanGestureRecognizer *recognizer);
    virtual void handleSwipeToDismissInProgress(SwipeToDismiss axis, QPointF translation);
    virtual void handleSwipeToDismissEnded(SwipeToDismiss axis, QPointF finalVelocity, QPointF finalTouchPoint);
    virtual bool gestureRecognizerShouldBegin(PanGestureRecognizer *recognizer);
    // The scroll view's content offset moved.
    virtual void contentOffsetDidChange(QPointF offset);
    DisplaceableView *findVisibleDisplacedView() const;

    void runFadePresent(std::function<void()> completion);

private:
    void showFetchedImage(const QImage &image);

    int m_index;
    int m_itemCount;
    QString m_itemAccessibleName;
    GalleryItem::FetchImageBlock m_fetchImageBlock;
    bool m_isInitialController;
    SpinnerStyle m_spinnerStyle = SpinnerStyle::white;
    QColor m_spinnerColor;
    QPointer<QObject> m_delegateObject;
    ItemControllerDelegate *m_delegate = nullptr;
    GalleryDisplacedViewsDataSource *m_displacedViewsDataSource = nullptr;
    std::optional<SwipeToDismiss> m_swipingToDismiss;
    bool m_isAnimating = false;
    QWidget *m_itemViewWidget = nullptr;
    ItemView *m_itemView = nullptr;
    ZoomingScrollView *m_scrollView = nullptr;
    ActivityIndicatorView *m_activityIndicatorView = nullptr;
    MultiTapGestureRecognizer *m_singleTapRecognizer = nullptr;
    LongPressGestureRecognizer *m_longPressRecognizer = nullptr;
    MultiTapGestureRecognizer *m_doubleTapRecognizer = nullptr;
    PanGestureRecognizer *m_swipeToDismissRecognizer = nullptr;
    std::unique_ptr<GallerySwipeToDismissTransition> m_swipeToDismissTransition;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
