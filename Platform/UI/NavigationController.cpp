/*
 * Keeps a stack of child screens and shows the last one under a bar. Push, pop and replacement
 * take the same path: each edits m_stack first, then showTop swaps the page, sends the appearance
 * calls, moves the focus and rebuilds the bar. Screens that left the stack go to forget only after
 * that, since the old top's view is still needed while it disappears. The widgets are null until
 * loadView has run; the stack can change before then, and loadView picks up whatever is on top.
 */
#include "Platform/UI/NavigationController.h"

#include "Platform/UI/ViewState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two screens of a push or pop as pictures, the new one sliding over
// the old one, which moves a little the other way.
class SlideTransition : public QWidget {
public:
    SlideTransition(QWidget *over, QPixmap from, QPixmap to, bool forward)
        : QWidget(over), m_from(std::move(from)), m_to(std::move(to)), m_forward(forward)
    {
        setObjectName(QStringLiteral("navigationTransition"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(over->rect());
    }
    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }
    // Where the sliding screen's left edge is.
    int slidingX() const
    {
        // With a width of 400 and progress 0.25, a push has the new screen at 300 on its way to 0,
        // and a pop has the old one at 100 on its way out to 400.
        const qreal w = width();
        return qRound(m_forward ? (1 - m_progress) * w : m_progress * w);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const qreal w = width();
        if (m_forward) {
            painter.drawPixmap(qRound(-0.3 * w * m_progress), 0, m_from);
            painter.drawPixmap(slidingX(), 0, m_to);
        } else {
            painter.drawPixmap(qRound(-0.3 * w * (1 - m_progress)), 0, m_to);
            painter.drawPixmap(slidingX(), 0, m_from);
        }
    }

private:
    QPixmap m_from;
    QPixmap m_to;
    bool m_forward;
    qreal m_progress = 0;
};

} // namespace

NavigationController::NavigationController(ViewController *rootViewController, QObject *parent) : ViewController(parent)
{
    if (rootViewController) {
        addChildViewController(rootViewController);
        m_stack.append(rootViewController);
    }
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> screens;
    // The stack holds guarded pointers, so a screen destroyed elsewhere reads as null and is
    // skipped here. Callers therefore count and index living screens only.
    for (const auto &screen : m_stack) {
        if (screen)
            screens.append(screen);
    }
    return screens;
}

ViewController *NavigationController::topViewController() const
{
    const auto screens = viewControllers();
    return screens.isEmpty() ? nullptr : screens.last();
}

QList<ViewController *> NavigationController::childrenForAppearance() const
{
    ViewController *top = topViewController();
    return top ? QList<ViewController *>{top} : QList<ViewController *>{};
}

bool NavigationController::handleEscape()
{
    ViewController *top = topViewController();
    // A screen that hides its back button cannot be left with Escape either; the key then goes to
    // the base class, as it does on the root screen.
    if (viewControllers().size() > 1 && top && !top->navigationItem()->hidesBackButton()) {
        popViewController(true);
        return true;
    }
    return ViewController::handleEscape();
}

QWidget *NavigationController::preferredFocusWidget()
{
    if (ViewController *top = topViewController()) {
        if (QWidget *widget = top->preferredFocusWidget())
            return widget;
    }
    return ViewController::preferredFocusWidget();
}

void NavigationController::loadView()
{
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QWidget(root);
    m_bar->setObjectName(QStringLiteral("navigationBar"));
    m_barLayout = new QHBoxLayout(m_bar);
    m_barLayout->setContentsMargins(8, 4, 8, 4);
    m_content = new QStackedWidget(root);
    layout->addWidget(m_bar);
    layout->addWidget(m_content, 1);
    m_bar->setVisible(!m_barHidden);
    setView(root);
    // Screens pushed before the view existed were only put on the stack. Just the top one gets its
    // view now; the others follow when a pop brings them up.
    if (ViewController *top = topViewController())
        m_content->setCurrentIndex(m_content->addWidget(top->view()));
    rebuildBar();
}

QWidget *NavigationController::navigationBar()
{
    view();
    return m_bar;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated);
    m_barHidden = hidden;
    // Without a bar yet the flag alone is kept, and loadView applies it.
    if (m_bar)
        m_bar->setVisible(!hidden);
}

void NavigationController::pushViewController(ViewController *screen, bool animated)
{
    if (!screen || viewControllers().contains(screen))
        return;
    ViewController *oldTop = topViewController();
    addChildViewController(screen);
    m_stack.append(screen);
    showTop(oldTop, animated);
}

bool NavigationController::popViewController(bool animated)
{
    const auto screens = viewControllers();
    if (screens.size() < 2)
        return false;
    popToViewController(screens.at(screens.size() - 2), animated);
    return true;
}

void NavigationController::popToRootViewController(bool animated)
{
    const auto screens = viewControllers();
    if (!screens.isEmpty())
        popToViewController(screens.first(), animated);
}

void NavigationController::popToViewController(ViewController *screen, bool animated)
{
    const auto screens = viewControllers();
    const qsizetype at = screens.indexOf(screen);
    if (at < 0 || at == screens.size() - 1)
        return;
    ViewController *oldTop = screens.last();
    // With A, B, C, D on the stack and B asked for, at is 1: A and B stay, and C and D are
    // forgotten below. The stack must be cut before showTop, which reads the new top from it.
    m_stack = {};
    for (qsizetype i = 0; i <= at; ++i)
        m_stack.append(screens.at(i));
    showTop(oldTop, animated, false);
    forget(screens.mid(at + 1));
}

void NavigationController::setViewControllers(const QList<ViewController *> &screens, bool animated)
{
    const auto old = viewControllers();
    ViewController *oldTop = topViewController();
    m_stack = {};
    for (ViewController *screen : screens) {
        if (!screen || viewControllers().contains(screen))
            continue;
        addChildViewController(screen);
        m_stack.append(screen);
    }
    // A top that was already on the old stack counts as going back, so it slides like a pop and
    // gets its saved focus; a new one counts as a push.
    showTop(oldTop, animated, !old.contains(topViewController()));
    QList<ViewController *> leftOut;
    for (ViewController *screen : old) {
        if (!screens.contains(screen))
            leftOut.append(screen);
    }
    forget(leftOut);
}

void NavigationController::forget(const QList<ViewController *> &screens)
{
    for (ViewController *screen : screens) {
        // A later screen may be given the same address and must not inherit this entry.
        m_focusBelow.remove(screen);
        if (QWidget *view = screen->viewIfLoaded()) {
            if (m_content)
                m_content->removeWidget(view);
            view->hide();
        }
        screen->removeFromParentViewController();
        // Deleted on a later turn of the event loop, because the pop may have been started by a
        // signal from this very screen, whose code is still running.
        screen->deleteLater();
    }
}

void NavigationController::showTop(ViewController *oldTop, bool animated, bool forward)
{
    ViewController *newTop = topViewController();
    if (oldTop != newTop) {
        const bool onScreen = isAppeared();
        // The focus moves with the stack only when it was in it (or nowhere).
        QWidget *focus = m_content ? m_content->window()->focusWidget() : nullptr;
        // Decided before the pages are swapped, because hiding the old page takes the focus away
        // from it.
        const bool focusFollows =
            onScreen && m_content && m_content->isVisible() && (!focus || view()->isAncestorOf(focus));
        if (focusFollows && oldTop && forward && oldTop->viewIfLoaded() && focus &&
            oldTop->viewIfLoaded()->isAncestorOf(focus))
            m_focusBelow.insert(oldTop, focus);
        const bool slides = animated && onScreen && oldTop && newTop && m_content && m_content->isVisible();
        // The old screen has to be pictured before the swap below; slide takes the other picture
        // after it.
        const QPixmap from = slides ? m_content->grab() : QPixmap();
        if (newTop && (onScreen || m_content))
            newTop->loadViewIfNeeded();
        // Both transitions begin before the page changes and end after it, so the begin calls run
        // while the old page is still in place and the end calls once the new one is.
        if (onScreen && oldTop)
            oldTop->beginAppearanceTransition(false, animated);
        if (onScreen && newTop)
            newTop->beginAppearanceTransition(true, animated);
        if (m_content && newTop) {
            QWidget *view = newTop->view();
            if (m_content->indexOf(view) < 0)
                m_content->addWidget(view);
            m_content->setCurrentWidget(view);
        }
        if (onScreen && oldTop)
            oldTop->endAppearanceTransition();
        if (onScreen && newTop)
            newTop->endAppearanceTransition();
        if (slides)
            slide(from, forward);
        if (focusFollows && newTop) {
            // Taking the entry also drops it, so a saved place is used once. The pointer is null
            // if the widget has died meanwhile, and a disabled or hidden one is passed over too;
            // the screen's preferred widget then gets the focus.
            QWidget *saved = forward ? nullptr : m_focusBelow.take(newTop).data();
            if (saved && saved->isEnabled() && saved->isVisible())
                saved->setFocus(Qt::ShortcutFocusReason);
            else
                newTop->focusPreferredWidget();
        }
    }
    // Needed even when the top is unchanged: replacing A, C by A, B, C alters the title of the
    // back button.
    rebuildBar();
    Q_EMIT stackChanged();
}

void NavigationController::slide(const QPixmap &from, bool forward)
{
    // A page just added may not have its size yet; laying it out now makes the picture below match
    // the area it will fill.
    if (QLayout *layout = m_content->layout())
        layout->activate();
    auto *transition = new SlideTransition(m_content, from, m_content->grab(), forward);
    transition->show();
    transition->raise();
    // The overlay is a child of m_content and can be destroyed with it in mid-animation, so both
    // callbacks check before touching it.
    QPointer<SlideTransition> guard(transition);
    Animation::animate(
        transition, std::chrono::milliseconds(transitionMilliseconds), std::chrono::milliseconds(0),
        AnimationCurve::easeInOut,
        [guard](qreal progress) {
            if (guard)
                guard->setProgress(progress);
        },
        [guard](bool) {
            if (guard)
                guard->deleteLater();
        });
}

void NavigationController::rebuildBar()
{
    // One connection at a time, to the item of the current top. Without this, each rebuild would
    // add another, and covered screens would go on rebuilding the bar.
    disconnect(m_itemConnection);
    ViewController *top = topViewController();
    if (top)
        m_itemConnection =
            connect(top->navigationItem(), &NavigationItem::changed, this, &NavigationController::rebuildBar);
    if (!m_barLayout)
        return;
    // The title view belongs to the screen: take it out before clearing.
    while (QLayoutItem *entry = m_barLayout->takeAt(0)) {
        if (QWidget *widget = entry->widget()) {
            // The back button may be the sender of the click that led here, so the bar's own
            // widgets are deleted later instead of at once. A title view is only hidden and
            // unparented, ready for its screen's next turn on top.
            if (widget->property("tepoOwnedByBar").toBool())
                widget->deleteLater();
            else
                widget->hide();
            widget->setParent(nullptr);
        }
        delete entry;
    }
    if (!top)
        return;
    const NavigationItem *item = top->navigationItem();
    auto addOwned = [this](QWidget *widget) {
        widget->setProperty("tepoOwnedByBar", true);
        m_barLayout->addWidget(widget);
        // Shown now, not on a later turn of the event loop.
        widget->show();
    };
    const auto screens = viewControllers();
    if (screens.size() > 1 && !item->hidesBackButton()) {
        auto *back = new QToolButton;
        back->setObjectName(QStringLiteral("backButton"));
        const QString below = screens.at(screens.size() - 2)->title();
        // A tool button reads a single "&" as a mnemonic, so "Q&A" is passed as "Q&&A" and shows
        // as "Q&A".
        back->setText(below.isEmpty() ? tr("Back") : QString(below).replace(QLatin1Char('&'), QLatin1String("&&")));
        connect(back, &QToolButton::clicked, this, [this] { popViewController(true); });
        addOwned(back);
    }
    auto addItems = [&](const QList<BarButtonItem *> &items) {
        for (BarButtonItem *barItem : items) {
            auto *button = new QToolButton;
            button->setDefaultAction(barItem->action());
            addOwned(button);
        }
    };
    addItems(item->leftBarButtonItems());
    m_barLayout->addStretch(1);
    if (QWidget *titleView = item->titleView()) {
        m_barLayout->addWidget(titleView);
        titleView->show();
    } else {
        auto *title = new QLabel;
        title->setObjectName(QStringLiteral("titleLabel"));
        title->setTextFormat(Qt::PlainText);
        title->setText(item->title());
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        addOwned(title);
    }
    m_barLayout->addStretch(1);
    addItems(item->rightBarButtonItems());
}

int NavigationController::contentHeightForWidth(int width) const
{
    // The root is measured, not the top. A negative height is passed on as -1, without the bar
    // added; 300 for the root and 40 for a visible bar give 340.
    const ViewController *root = m_stack.isEmpty() ? nullptr : m_stack.first().data();
    const int content = root ? root->contentHeightForWidth(width) : -1;
    if (content < 0)
        return -1;
    return content + (m_bar && !m_barHidden ? m_bar->sizeHint().height() : 0);
}
