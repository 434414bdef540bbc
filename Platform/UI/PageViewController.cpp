/*
 * Places pages by a single offset: layoutPages puts the current page there and its neighbours one
 * pitch to either side, and drags and animations just vary that number. A finished drag goes to
 * settle, which animates the remaining distance and calls land if the page changes; an animated
 * setViewControllers ends in land too. land swaps the current page, runs the appearance calls and
 * queues a request for fresh neighbours. While m_transitioning is set, no new drag begins and no
 * queued prefetch runs.
 */
#include "Platform/UI/PageViewController.h"

#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/ViewState.h"

#include <QEvent>

#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr qreal landingVelocity = 300; // points per second
constexpr auto slideDuration = 300ms;

} // namespace

PageViewController::PageViewController(qreal interPageSpacing, QObject *parent)
    : ViewController(parent), m_spacing(std::max<qreal>(0, interPageSpacing))
{}

PageViewController::~PageViewController() = default;

void PageViewController::loadView()
{
    auto *root = new QWidget;
    m_container = new QWidget(root);
    m_container->setObjectName(QStringLiteral("pageContainer"));
    root->installEventFilter(this);
    m_pan = new PanGestureRecognizer(root);
    // Accepts mainly horizontal moves: a velocity of (300, 100) begins a drag, while (100, 300) or
    // an exact diagonal is refused and left to other recognisers.
    m_pan->shouldBegin = [this](PanGestureRecognizer *pan) {
        const QPointF v = pan->velocity();
        const QPointF t = pan->translation();
        const QPointF d = (v.isNull() ? t : v);
        return !m_transitioning && m_current && std::abs(d.x()) > std::abs(d.y());
    };
    connect(m_pan, &PanGestureRecognizer::action, this, [this](PanGestureRecognizer *pan) {
        switch (pan->state()) {
        case GestureState::began:
            // Covers a drag that starts before the queued prefetch has run; otherwise it returns
            // at once. Falling through then lays out the first move with the neighbours in place.
            ensureNeighbours();
            [[fallthrough]];
        case GestureState::changed: {
            // With no page on that side, a drag of 90 moves the page by 30.
            qreal offset = pan->translation().x();
            // Past the last page the drag meets resistance.
            if ((offset > 0 && !m_before) || (offset < 0 && !m_after))
                offset /= 3;
            layoutPages(offset);
            break;
        }
        case GestureState::ended: {
            const qreal v = pan->velocity().x();
            const qreal offset = m_offset;
            int toward = 0;
            // With a pitch of 400, an offset of -210 goes to the next page, and so does -50
            // released at -350 points per second. The sign tests make a flick back towards the
            // start stay on the current page: offset -50 with velocity 350 leaves `toward` at 0.
            if ((offset < -pitch() / 2 || v < -landingVelocity) && offset <= 0 && m_after)
                toward = 1;
            else if ((offset > pitch() / 2 || v > landingVelocity) && offset >= 0 && m_before)
                toward = -1;
            settle(toward, v);
            break;
        }
        case GestureState::cancelled:
            settle(0, 0);
            break;
        default:
            break;
        }
    });
    setView(root);
}

qreal PageViewController::pitch() const
{
    // Distance between the left edges of adjacent pages: a width of 400 and a spacing of 20 give
    // 420.
    return (m_container ? m_container->width() : 0) + m_spacing;
}

QList<ViewController *> PageViewController::viewControllers() const
{
    if (!m_current)
        return {};
    return {m_current.data()};
}

QList<ViewController *> PageViewController::childrenForAppearance() const
{
    return viewControllers();
}

void PageViewController::adopt(ViewController *page)
{
    if (!page)
        return;
    // The container is created by loadView, so it must exist before a page is parented to it.
    loadViewIfNeeded();
    addChildViewController(page);
    page->view()->setParent(m_container);
    // Reparenting hides a widget, so the page has to be shown again.
    page->view()->show();
}

void PageViewController::dropNeighbours()
{
    for (QPointer<ViewController> *slot : {&m_before, &m_after}) {
        // A slot that holds the current page is cleared without deleting the page.
        if (*slot && *slot != m_current) {
            ViewController *page = *slot;
            page->removeFromParentViewController();
            page->view()->hide();
            page->deleteLater();
        }
        *slot = nullptr;
    }
    m_neighboursAsked = false;
}

void PageViewController::ensureNeighbours()
{
    if (m_neighboursAsked || !m_current || !m_dataSource)
        return;
    // Set before calling the data source, so a nested call returns at the guard above instead of
    // asking twice.
    m_neighboursAsked = true;
    QPointer<ViewController> current = m_current;
    ViewController *before = m_dataSource->viewControllerBefore(this, current);
    // The data source runs outside code that may destroy the current page, so the guarded pointer
    // is checked before the second question.
    if (!current)
        return;
    ViewController *after = m_dataSource->viewControllerAfter(this, current);
    m_before = before;
    m_after = after;
    adopt(before);
    adopt(after);
    // Moves the new pages beside the current one at the offset already in effect, which may be
    // that of a running drag.
    layoutPages(m_offset);
}

void PageViewController::layoutPages(qreal offset)
{
    m_offset = offset;
    if (!m_container)
        return;
    const QRect bounds = m_container->rect();
    const int dx = int(std::lround(offset));
    // With a pitch of 420 and an offset of -100, the current page sits at x -100, the next at 320
    // and the previous at -520.
    const int step = int(std::lround(pitch()));
    if (m_current)
        m_current->view()->setGeometry(bounds.translated(dx, 0));
    if (m_before)
        m_before->view()->setGeometry(bounds.translated(dx - step, 0));
    if (m_after)
        m_after->view()->setGeometry(bounds.translated(dx + step, 0));
}

void PageViewController::settle(int toward, qreal velocity)
{
    ViewController *target = toward > 0 ? m_after.data() : toward < 0 ? m_before.data() : m_current.data();
    const qreal from = m_offset;
    // Showing the next page means moving everything left, hence the negative pitch.
    const qreal to = toward > 0 ? -pitch() : toward < 0 ? pitch() : 0;
    const qreal distance = std::abs(to - from);
    // Under half a pixel remains, so there is nothing to animate and the page lands at once.
    if (distance < 0.5) {
        layoutPages(to);
        if (toward != 0)
            land(target, toward > 0);
        return;
    }
    // A quick release carries on at about its speed.
    auto duration = slideDuration;
    // With 200 points left, 1000 points per second gives 200 ms; 4000 would give 50 and is raised
    // to 120, while 400 would give 500 and is cut to 300.
    if (std::abs(velocity) > landingVelocity)
        duration =
            std::clamp(std::chrono::milliseconds(qint64(1000 * distance / std::abs(velocity))), 120ms, slideDuration);
    m_transitioning = true;
    QPointer<PageViewController> self(this);
    // Both pointers are guarded: the callbacks do nothing once the controller is gone, and the
    // offset returns to 0 if the landing page is.
    QPointer<ViewController> landing = target;
    Animation::animate(
        view(), duration, 0ms, AnimationCurve::easeOut,
        [self, from, to](qreal p) {
            if (self)
                self->layoutPages(from + (to - from) * p);
        },
        [self, landing, toward](bool) {
            if (!self)
                return;
            self->m_transitioning = false;
            if (toward != 0 && landing)
                self->land(landing, toward > 0);
            else
                self->layoutPages(0);
        });
}

void PageViewController::land(ViewController *page, bool forward)
{
    Q_UNUSED(forward);
    QPointer<ViewController> old = m_current;
    // Set before the appearance calls, so viewControllers() already reports the new page while
    // they run.
    m_current = page;
    // Every page but the new one goes; its neighbours are asked afresh, as
    // the data source may have changed meanwhile (a deletion).
    for (ViewController *other : {m_before.data(), m_after.data(), old.data()}) {
        if (other && other != page)
            other->removeFromParentViewController();
    }
    m_before = nullptr;
    m_after = nullptr;
    m_neighboursAsked = false;
    layoutPages(0);
    // The two transitions are interleaved: the old page starts to leave, the new one starts to
    // appear, then both end in that order. None of this runs while the controller itself is not on
    // screen.
    if (isAppeared()) {
        if (old && old != page)
            old->beginAppearanceTransition(false, true);
        page->beginAppearanceTransition(true, true);
        if (old && old != page)
            old->endAppearanceTransition();
        page->endAppearanceTransition();
    }
    // Deletion comes after the appearance calls, which still need the old page.
    if (old && old != page)
        old->deleteLater();
    prefetchNeighbours();
}

void PageViewController::prefetchNeighbours()
{
    QPointer<PageViewController> self(this);
    QPointer<ViewController> current = m_current;
    // Queued, so the data source is asked after the present call has unwound. By then another page
    // may be current or a slide under way, hence the checks inside.
    QMetaObject::invokeMethod(
        this,
        [self, current] {
            if (self && current && self->m_current == current && !self->m_transitioning)
                self->ensureNeighbours();
        },
        Qt::QueuedConnection);
}

void PageViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    prefetchNeighbours();
}

void PageViewController::setViewControllers(ViewController *page, NavigationDirection direction, bool animated,
                                            std::function<void(bool)> completion)
{
    if (!page)
        return;
    loadViewIfNeeded();
    dropNeighbours();
    adopt(page);
    const bool forward = direction == NavigationDirection::forward;
    // A first page, or one set while the controller is off screen, is swapped in at once even when
    // animation was requested.
    if (!animated || !m_current || !isAppeared()) {
        QPointer<ViewController> old = m_current;
        m_current = page;
        layoutPages(0);
        if (isAppeared()) {
            if (old)
                old->beginAppearanceTransition(false, false);
            page->beginAppearanceTransition(true, false);
            if (old)
                old->endAppearanceTransition();
            page->endAppearanceTransition();
        }
        if (old && old != page) {
            old->removeFromParentViewController();
            old->deleteLater();
        }
        // When not yet on screen, viewDidAppear starts the prefetch instead.
        if (isAppeared())
            prefetchNeighbours();
        if (completion) {
            // Landing is reported after the call, as for an animated one.
            QMetaObject::invokeMethod(
                this, [completion] { completion(true); }, Qt::QueuedConnection);
        }
        return;
    }
    // The new page borrows a neighbour slot, so layoutPages carries it along beside the current
    // page.
    if (forward)
        m_after = page;
    else
        m_before = page;
    // Keeps ensureNeighbours from overwriting that slot during the slide.
    m_neighboursAsked = true;
    layoutPages(0);
    const qreal to = forward ? -pitch() : pitch();
    m_transitioning = true;
    QPointer<PageViewController> self(this);
    QPointer<ViewController> landing = page;
    Animation::animate(
        view(), slideDuration, 0ms, AnimationCurve::easeInOut,
        [self, to](qreal p) {
            if (self)
                self->layoutPages(to * p);
        },
        [self, landing, forward, completion](bool finished) {
            if (!self)
                return;
            self->m_transitioning = false;
            // The page lands even if the animation reports that it did not finish; that result is
            // just passed on to the completion, which is not called at all when the controller is
            // gone.
            if (landing)
                self->land(landing, forward);
            if (completion)
                completion(finished && landing);
        });
}

bool PageViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize) {
        // The container is in no layout, so it follows the root view's size here. A running slide
        // keeps its offset and the next animation step continues from the new width; otherwise the
        // current page is put back at 0.
        m_container->setGeometry(viewIfLoaded()->rect());
        layoutPages(m_transitioning ? m_offset : 0);
    }
    return ViewController::eventFilter(watched, event);
}
