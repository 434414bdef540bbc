#pragma once

#include "Platform/UI/ViewController.h"

#include <QPointer>

#include <functional>

class PageViewController;
class PanGestureRecognizer;

// Where a page view controller finds the neighbours of the page on screen.
// A new page handed out belongs to the page view controller from then on.
class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual ViewController *viewControllerBefore(PageViewController *pageViewController, ViewController *page) = 0;
    virtual ViewController *viewControllerAfter(PageViewController *pageViewController, ViewController *page) = 0;
};

// Pages side by side, one on screen, with a gap between them; a horizontal
// drag (mouse or touchpad) pulls the neighbours in and a release past half
// the width, or a quick one, lands on the next.
//
// Only the page on screen and its two neighbours exist: the rest are deleted
// as soon as they are left behind. The page on screen gets the appearance
// calls (its neighbours none until they land). Pages are child screens.
class PageViewController : public ViewController {
    Q_OBJECT
public:
    enum class NavigationDirection { forward, reverse };

    explicit PageViewController(qreal interPageSpacing = 0, QObject *parent = nullptr);
    ~PageViewController() override;

    qreal interPageSpacing() const { return m_spacing; }
    PageViewControllerDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(PageViewControllerDataSource *dataSource) { m_dataSource = dataSource; }

    // The page on screen (a list of one, or empty).
    QList<ViewController *> viewControllers() const;
    // Shows `page` (taking it), sliding it in from the side the direction
    // names when animated; the completion hears whether it landed.
    void setViewControllers(ViewController *page, NavigationDirection direction, bool animated,
                            std::function<void(bool finished)> completion = {});
    bool isTransitioning() const { return m_transitioning; }

    PanGestureRecognizer *panGestureRecognizer() const { return m_pan; }
    // The widget the pages sit in; whatever else goes into the view lies above it.
    QWidget *pageContainer() const { return m_container; }

protected:
    void loadView() override;
    QList<ViewController *> childrenForAppearance() const override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPages(qreal offset);
    void settle(int toward, qreal velocity);
    void land(ViewController *page, bool forward);
    void dropNeighbours();
    void ensureNeighbours();
    void prefetchNeighbours();
    void adopt(ViewController *page);
    qreal pitch() const;

    qreal m_spacing;
    PageViewControllerDataSource *m_dataSource = nullptr;
    QPointer<ViewController> m_current;
    QPointer<ViewController> m_before;
    QPointer<ViewController> m_after;
    bool m_neighboursAsked = false;
    bool m_transitioning = false;
    qreal m_offset = 0;
    QWidget *m_container = nullptr;
    PanGestureRecognizer *m_pan = nullptr;
};
