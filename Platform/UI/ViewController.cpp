#include "Platform/UI/ViewController.h"

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>

#include "Platform/UI/ViewState.h"

namespace {

const char coveredByProperty[] = "tepoCoveredBy";
const char screenProperty[] = "tepoViewController";
const char presentationHostProperty[] = "tepoPresentationHost";

bool isCovered(const QWidget *widget)
{
    return widget->property(coveredByProperty).isValid();
}

// The accessible side of a widget that presentations are shown in: what a
// presented screen covers is left out of its children, so a screen reader
// finds only the presented screen (and what the window keeps outside the
// cover).
class PresentationHostAccessible : public QAccessibleWidget {
public:
    explicit PresentationHostAccessible(QWidget *host)
        : QAccessibleWidget(host, host->isWindow() ? QAccessible::Window : QAccessible::Client)
    {}
    // This, child() and indexOfChild() all work from the same filtered list, so their indexes
    // agree.
    int childCount() const override { return int(exposedChildren().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = exposedChildren();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // An object that is no widget casts to null, which the list never holds, so the answer is
        // -1.
        return int(exposedChildren().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    QList<QWidget *> exposedChildren() const
    {
        QList<QWidget *> children;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !qobject_cast<QMenu *>(child) && !isCovered(child))
                children.append(child);
        }
        return children;
    }
};

// Returning null leaves the object to the other factories and to Qt's own interface.
QAccessibleInterface *presentationHostFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->property(presentationHostProperty).toBool())
        return nullptr;
    return new PresentationHostAccessible(widget);
}

void makePresentationHost(QWidget *host)
{
    if (host->property(presentationHostProperty).toBool())
        return;
    // The static initialiser runs once per process, so further hosts do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(presentationHostFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Set before the query below, because the factory looks at this property to decide whether to
    // build our interface.
    host->setProperty(presentationHostProperty, true);
    // An interface made before the widget became a host is Qt's: forget it,
    // so the next query builds ours.
    if (QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(host)) {
        if (!dynamic_cast<PresentationHostAccessible *>(existing))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
}

// Covers the widget that a presented screen is shown in, and keeps covering
// it as it is resized. A full-screen presentation fills it; a sheet sits
// centred at its preferred size over a dimmed window.
//
// What it covers is inert while it is there: the covered widgets are
// disabled (so they take no focus, keys or shortcuts), left out of the
// accessibility tree, and Tab and Shift+Tab cycle inside the layer (as a
// sub-window, Qt keeps the focus chain within it). Focus moves into the
// presented screen and goes back where it was when the layer goes.
class PresentationLayer : public QWidget {
public:
    // `fittingHeight`, when set, gives the sheet's height for its width.
    PresentationLayer(QWidget *host, bool sheet, bool opaque, QSize sheetSize,
                      std::function<int(int)> fittingHeight = {})
        : QWidget(host, Qt::SubWindow), m_sheet(sheet), m_sheetSize(sheetSize),
          m_fittingHeight(std::move(fittingHeight))
    {
        setObjectName(QStringLiteral("presentationLayer"));
        setAutoFillBackground(!sheet && opaque);
        host->installEventFilter(this);
        setGeometry(host->rect());
        if (QWidget *focus = host->window()->focusWidget(); focus && !isAncestorOf(focus))
            m_focusBefore = focus;
    }
    ~PresentationLayer() override { uncover(); }

    void setContent(QWidget *content)
    {
        m_content = content;
        content->setParent(this);
        if (m_fittingHeight)
            content->installEventFilter(this);
        place();
    }

    // Makes everything else in the host inert and moves focus inside, to
    // `preferred` when it is there.
    void cover(QWidget *preferred)
    {
        QWidget *host = parentWidget();
        makePresentationHost(host);
        for (QObject *object : host->children()) {
            auto *widget = qobject_cast<QWidget *>(object);
            if (!widget || widget == this || widget->isWindow() || isCovered(widget))
                continue;
            widget->setProperty(coveredByProperty, QVariant::fromValue<QObject *>(this));
            // A widget disabled on its own stays so afterwards.
            const bool disable = !widget->testAttribute(Qt::WA_ForceDisabled);
            if (disable)
                widget->setEnabled(false);
            m_covered.append({widget, disable});
        }
        announceReorder();
        QWidget *focus = window()->focusWidget();
        // Moved for the person, so drawn as keyboard focus (see
        // ViewController::focusPreferredWidget()).
        if (!focus || !isAncestorOf(focus)) {
            if (preferred && isAncestorOf(preferred))
                preferred->setFocus(Qt::ShortcutFocusReason);
            else if (QWidget *first = firstFocusable())
                first->setFocus(Qt::ShortcutFocusReason);
            else if (m_content)
                m_content->setFocus(Qt::OtherFocusReason);
        }
    }

    void uncover()
    {
        // Makes a second call harmless: dismissal uncovers first and the destructor does so again.
        if (m_covered.isEmpty())
            return;
        for (const Covered &entry : std::as_const(m_covered)) {
            // A covered widget may have been destroyed in the meantime.
            if (!entry.widget)
                continue;
            // Setting an invalid value removes a dynamic property, which is what isCovered() tests
            // for.
            entry.widget->setProperty(coveredByProperty, QVariant());
            if (entry.disabled)
                entry.widget->setEnabled(true);
        }
        m_covered.clear();
        announceReorder();
    }

    // Call after uncover(): until then the earlier focus widget is usually still disabled and
    // would be passed over.
    void restoreFocus()
    {
        if (m_focusBefore && m_focusBefore->isEnabled() && m_focusBefore->isVisible())
            m_focusBefore->setFocus(Qt::OtherFocusReason);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            place();
        }
        // The content asks for another size: a sheet that fits it follows.
        if (watched == m_content && event->type() == QEvent::LayoutRequest)
            place();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (m_sheet) {
            QPainter painter(this);
            painter.fillRect(rect(), QColor(0, 0, 0, 90));
        }
    }

private:
    struct Covered {
        QPointer<QWidget> widget;
        bool disabled;
    };

    void place()
    {
        if (!m_content)
            return;
        if (!m_sheet) {
            m_content->setGeometry(rect());
            return;
        }
        const QSize room = (this->size() - QSize(32, 32)).expandedTo(QSize(0, 0));
        QSize size = m_sheetSize.boundedTo(room);
        if (m_fittingHeight) {
            if (const int wanted = m_fittingHeight(size.width()); wanted > 0)
                size.setHeight(std::min(wanted, room.height()));
        }
        const QRect geometry(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        if (m_content->geometry() != geometry)
            m_content->setGeometry(geometry);
        if (!m_content->autoFillBackground())
            m_content->setAutoFillBackground(true);
    }

    QWidget *firstFocusable() const
    {
        // The focus chain is a ring, so the walk ends when it comes back to the layer. Widgets
        // with a focus proxy are skipped, since they would hand the focus to another widget.
        for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
            if (isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
                widget->isVisibleTo(this) && !widget->focusProxy())
                return widget;
        }
        return nullptr;
    }

    // Marking widgets adds and removes no child, so assistive technology has to be told that the
    // host's list has changed.
    void announceReorder()
    {
        if (!parentWidget())
            return;
        QAccessibleEvent event(parentWidget(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }

    bool m_sheet;
    QSize m_sheetSize;
    std::function<int(int)> m_fittingHeight;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_focusBefore;
    QList<Covered> m_covered;
};

// A picture of a dismissed screen, fading out where it was; it lets every
// click through.
void fadeOut(QWidget *layer)
{
    QWidget *host = layer->parentWidget();
    if (!host)
        return;
    // A child of the host and not of the layer, so the layer can be torn down at once while the
    // fade runs on.
    auto *picture = new QLabel(host);
    picture->setObjectName(QStringLiteral("dismissalTransition"));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setPixmap(layer->grab());
    picture->setGeometry(layer->geometry());
    picture->show();
    picture->raise();
    Animation::animateAlpha(picture, 0, std::chrono::milliseconds(ViewController::presentationMilliseconds),
                            std::chrono::milliseconds(0), AnimationCurve::easeInOut,
                            [picture](bool) { picture->deleteLater(); });
}

// Presentations cover a window's content area; elsewhere the whole window.
QWidget *presentationHostOf(QWidget *view)
{
    // The nearest Window: a scene's content window sits inside its
    // QMainWindow, below the menu bar and toolbar.
    for (QWidget *ancestor = view; ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *ours = qobject_cast<Window *>(ancestor))
            return ours->contentArea();
    }
    return view->window();
}

} // namespace

ViewController::ViewController(QObject *parent) : QObject(parent), m_navigationItem(new NavigationItem(this)) {}

ViewController::~ViewController()
{
    // The presented screen is a QObject child and goes with us; its layer
    // sits in the window and must go too.
    delete m_presentationLayer;
    delete m_view;
}

QWidget *ViewController::view()
{
    // While loadView() runs, m_loading keeps a nested view() call from starting the load again;
    // such a call returns null until setView() has been called.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        if (!m_view)
            setView(new QWidget);
        // Cleared before viewDidLoad(), where the view already exists and view() simply returns
        // it.
        m_loading = false;
        viewDidLoad();
        Q_EMIT viewLoaded();
    }
    return m_view;
}

void ViewController::loadView()
{
    setView(new QWidget);
}

void ViewController::setView(QWidget *view)
{
    if (m_view == view)
        return;
    delete m_view;
    m_view = view;
    // Lets a view's parts find the screen they belong to (a screen reader
    // names an unnamed scroll area after it).
    if (view)
        view->setProperty(screenProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

ViewController *ViewController::owning(const QWidget *widget)
{
    for (const QWidget *view = widget; view; view = view->parentWidget()) {
        if (auto *screen = qobject_cast<ViewController *>(view->property(screenProperty).value<QObject *>()))
            return screen;
    }
    return nullptr;
}

bool ViewController::handleEscape()
{
    if (!m_escapeAction)
        return false;
    // The action may dismiss and so delete this screen.
    const std::function<void()> action = m_escapeAction;
    action();
    return true;
}

bool ViewController::escape(QWidget *focus, ViewController *root)
{
    QPointer<ViewController> screen = focus ? owning(focus) : nullptr;
    if (!screen && root) {
        screen = root;
        while (screen->presentedViewController())
            screen = screen->presentedViewController();
    }
    for (; screen; screen = screen->parentViewController()) {
        if (screen->handleEscape())
            return true;
    }
    return false;
}

namespace {

// Whether `widget` is a control the focus should start on: it takes focus
// by Tab and shows, and is neither a navigation bar's button nor a scroll
// area that only holds other controls (or, with `scrollAreas`, whether it
// is such a scroll area that could take the focus).
bool startsFocus(QWidget *widget, const QWidget *within, bool scrollAreas = false)
{
    if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() || !widget->isVisibleTo(within->window()) ||
        widget->focusProxy() || (qobject_cast<QScrollArea *>(widget) != nullptr) != scrollAreas)
        return false;
    for (const QWidget *up = widget; up && up != within; up = up->parentWidget()) {
        if (up->objectName() == QLatin1String("navigationBar"))
            return false;
    }
    return true;
}

} // namespace

QWidget *ViewController::preferredFocusWidget()
{
    if (m_preferredFocus && m_preferredFocus->isEnabled() && m_preferredFocus->isVisibleTo(m_preferredFocus->window()))
        return m_preferredFocus;
    QWidget *view = viewIfLoaded();
    if (!view)
        return nullptr;
    // A view that hands its focus on names where it goes.
    if (QWidget *proxy = view->focusProxy(); proxy && startsFocus(proxy, view))
        return proxy;
    // A page with no control at all (a text to read) takes the focus on its
    // scroll area, so the keys scroll it.
    QWidget *scrollArea = nullptr;
    if (startsFocus(view, view, true))
        scrollArea = view;
    for (QWidget *widget = view->nextInFocusChain(); widget && widget != view; widget = widget->nextInFocusChain()) {
        if (!view->isAncestorOf(widget))
            continue;
        if (startsFocus(widget, view))
            return widget;
        if (!scrollArea && startsFocus(widget, view, true))
            scrollArea = widget;
    }
    return scrollArea;
}

void ViewController::focusPreferredWidget()
{
    // As a shortcut moves it: the styles then draw the focus frame, which
    // they leave off for focus set by the program, so a keyboard user sees
    // where the focus went.
    if (QWidget *target = preferredFocusWidget())
        target->setFocus(Qt::ShortcutFocusReason);
}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    m_navigationItem->setTitle(title);
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> children;
    for (const auto &child : m_children) {
        // The entries are weak, so children destroyed elsewhere drop out here.
        if (child)
            children.append(child);
    }
    return children;
}

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->m_parent == this)
        return;
    // Must come before the two lines below, as it clears both the parent controller and the
    // QObject parent.
    child->removeFromParentViewController();
    child->setParent(this);
    child->m_parent = this;
    m_children.append(child);
}

void ViewController::removeFromParentViewController()
{
    if (!m_parent)
        return;
    m_parent->m_children.removeAll(QPointer<ViewController>(this));
    m_parent = nullptr;
    // From here on no parent deletes this controller; the caller has to keep or adopt it.
    setParent(nullptr);
}

ViewController::TraitCollection ViewController::TraitCollection::of(const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QPalette();
    TraitCollection traits;
    // Lightness runs from 0 to 255, so a window colour of (50, 50, 50) counts as dark and (240,
    // 240, 240) leaves the default style.
    if (palette.color(QPalette::Window).lightness() < 128)
        traits.userInterfaceStyle = UserInterfaceStyle::dark;
    return traits;
}

void ViewController::viewWillTransition(const QSize &size)
{
    // Walks a copy of the list, so an override that adds a child does not disturb the loop.
    for (ViewController *child : childViewControllers())
        child->viewWillTransition(size);
    if (m_presented)
        m_presented->viewWillTransition(size);
}

void ViewController::traitCollectionDidChange(const TraitCollection &previous)
{
    for (ViewController *child : childViewControllers())
        child->traitCollectionDidChange(previous);
    if (m_presented)
        m_presented->traitCollectionDidChange(previous);
}

bool ViewController::isCoveredByPresentation() const
{
    // Only direct children of the host carry the mark, so the search has to climb from the view
    // through its ancestors.
    for (const QWidget *widget = m_view; widget; widget = widget->parentWidget()) {
        if (isCovered(widget))
            return true;
    }
    return false;
}

NavigationController *ViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller does not find itself.
    for (ViewController *up = m_parent; up; up = up->m_parent) {
        if (auto *navigation = qobject_cast<NavigationController *>(up))
            return navigation;
    }
    // A presented screen belongs to no navigation stack of its presenter.
    return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    const Appearance target = appearing ? Appearance::appearing : Appearance::disappearing;
    // Repeating a step or asking for the state already reached does nothing, which keeps the will
    // and did calls paired. Turning round midway is allowed: appearing may go straight to
    // disappearing.
    if (m_appearance == target || (appearing && m_appearance == Appearance::appeared) ||
        (!appearing && m_appearance == Appearance::disappeared))
        return;
    if (appearing)
        loadViewIfNeeded();
    // Stored before the callback, so the same request made from inside it returns at once.
    m_appearance = target;
    m_appearanceAnimated = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (ViewController *child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

// Completes whichever transition was begun; without one it returns before reaching the children.
void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::appearing) {
        m_appearance = Appearance::appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::disappearing) {
        m_appearance = Appearance::disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    for (ViewController *child : childrenForAppearance())
        child->endAppearanceTransition();
}

int ViewController::contentHeightForWidth(int width) const
{
    const QWidget *view = viewIfLoaded();
    if (!view)
        return -1;
    return view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height();
}

void ViewController::present(ViewController *screen, bool animated, std::function<void()> completion)
{
    if (!screen || screen == this)
        return;
    if (m_presented) {
        m_presented->present(screen, animated, std::move(completion));
        return;
    }
    const ModalPresentationStyle style = screen->modalPresentationStyle();
    std::function<int(int)> fittingHeight;
    if (screen->sheetFitsContent()) {
        fittingHeight = [weak = QPointer<ViewController>(screen)](int width) {
            return weak ? weak->contentHeightForWidth(width) : -1;
        };
    }
    auto *layer = new PresentationLayer(presentationHostOf(view()), style == ModalPresentationStyle::formSheet,
                                        style == ModalPresentationStyle::fullScreen, screen->preferredContentSize(),
                                        std::move(fittingHeight));
    screen->removeFromParentViewController();
    screen->setParent(this);
    screen->m_presenting = this;
    m_presented = screen;
    m_presentationLayer = layer;
    layer->setContent(screen->view());
    screen->beginAppearanceTransition(true, animated);
    layer->show();
    layer->raise();
    screen->view()->show();
    layer->cover(screen->preferredFocusWidget());
    if (animated) {
        ViewState::setAlpha(layer, 0);
        Animation::animateAlpha(layer, 1, std::chrono::milliseconds(presentationMilliseconds));
    }
    screen->endAppearanceTransition();
    if (completion)
        completion();
}

// What this screen presents goes before the screen itself. If A shows B and B shows C, B.dismiss()
// removes C, and a second call removes B. With nothing to dismiss the completion still runs.
void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    if (m_presented) {
        dismissPresented(animated, completion);
    } else if (m_presenting) {
        m_presenting->dismissPresented(animated, completion);
    } else if (completion) {
        completion();
    }
}

void ViewController::dismissPresented(bool animated, const std::function<void()> &completion)
{
    // Held weakly because the appearance callbacks below run foreign code that may delete the
    // screen.
    QPointer<ViewController> screen = m_presented;
    if (!screen) {
        if (completion)
            completion();
        return;
    }
    // Takes a chain down from the top, each inner screen without animation or completion.
    if (screen->m_presented)
        screen->dismissPresented(false, {});
    screen->beginAppearanceTransition(false, animated);
    // The cast holds because present() stores a PresentationLayer here.
    if (auto *layer = static_cast<PresentationLayer *>(m_presentationLayer.data())) {
        // The picture has to be taken while the layer is still visible and holds the screen's
        // view.
        if (animated && layer->isVisible())
            fadeOut(layer);
        layer->hide();
        layer->uncover();
        layer->restoreFocus();
    }
    screen->endAppearanceTransition();
    // Kept until now, so during the disappearance callbacks the screen still counts as presented.
    m_presented = nullptr;
    if (screen) {
        screen->m_presenting = nullptr;
        // Detached so that the layer does not delete it; the screen's destructor does.
        if (QWidget *view = screen->viewIfLoaded())
            view->setParent(nullptr);
        // Deferred, as the call may come from the screen's own code, such as a button in it. A
        // dismissed screen is destroyed and cannot be presented again.
        screen->deleteLater();
    }
    if (m_presentationLayer)
        m_presentationLayer->deleteLater();
    m_presentationLayer = nullptr;
    // Runs last, with the fields cleared, so it can present another screen straight away.
    if (completion)
        completion();
}
