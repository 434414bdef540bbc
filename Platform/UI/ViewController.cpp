#include "Platform/UI/ViewController.h"

#include "Platform/UI/NavigationController.h"

#include <QEvent>
#include <QPainter>

namespace {

// Covers the whole window that a presented screen is shown in, and keeps
// covering it as the window is resized. A full-screen presentation fills
// it; a sheet sits centred at its preferred size over a dimmed window.
class PresentationLayer : public QWidget {
public:
    PresentationLayer(QWidget *window, bool sheet, QSize sheetSize)
        : QWidget(window), m_sheet(sheet), m_sheetSize(sheetSize)
    {
        setObjectName(QStringLiteral("presentationLayer"));
        setAutoFillBackground(!sheet);
        window->installEventFilter(this);
        setGeometry(window->rect());
    }

    void setContent(QWidget *content)
    {
        m_content = content;
        content->setParent(this);
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            place();
        }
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
    void place()
    {
        if (!m_content)
            return;
        if (!m_sheet) {
            m_content->setGeometry(rect());
            return;
        }
        const QSize size = m_sheetSize.boundedTo(this->size() - QSize(32, 32)).expandedTo(QSize(0, 0));
        m_content->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
        if (!m_content->autoFillBackground())
            m_content->setAutoFillBackground(true);
    }

    bool m_sheet;
    QSize m_sheetSize;
    QPointer<QWidget> m_content;
};

} // namespace

ViewController::ViewController(QObject *parent)
    : QObject(parent), m_navigationItem(new NavigationItem(this))
{
}

ViewController::~ViewController()
{
    // The presented screen is a QObject child and goes with us; its layer
    // sits in the window and must go too.
    delete m_presentationLayer;
    delete m_view;
}

QWidget *ViewController::view()
{
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        if (!m_view)
            setView(new QWidget);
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
        if (child)
            children.append(child);
    }
    return children;
}

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->m_parent == this)
        return;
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
    setParent(nullptr);
}

NavigationController *ViewController::navigationController() const
{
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
    if (m_appearance == target
        || (appearing && m_appearance == Appearance::appeared)
        || (!appearing && m_appearance == Appearance::disappeared))
        return;
    if (appearing)
        loadViewIfNeeded();
    m_appearance = target;
    m_appearanceAnimated = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (ViewController *child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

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

void ViewController::present(ViewController *screen, bool animated, std::function<void()> completion)
{
    if (!screen || screen == this)
        return;
    if (m_presented) {
        m_presented->present(screen, animated, std::move(completion));
        return;
    }
    QWidget *window = view()->window();
    auto *layer = new PresentationLayer(window, screen->modalPresentationStyle() == ModalPresentationStyle::formSheet,
                                        screen->preferredContentSize());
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
    screen->endAppearanceTransition();
    if (completion)
        completion();
}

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
    QPointer<ViewController> screen = m_presented;
    if (!screen) {
        if (completion)
            completion();
        return;
    }
    if (screen->m_presented)
        screen->dismissPresented(false, {});
    screen->beginAppearanceTransition(false, animated);
    if (m_presentationLayer)
        m_presentationLayer->hide();
    screen->endAppearanceTransition();
    m_presented = nullptr;
    if (screen) {
        screen->m_presenting = nullptr;
        if (QWidget *view = screen->viewIfLoaded())
            view->setParent(nullptr);
        screen->deleteLater();
    }
    if (m_presentationLayer)
        m_presentationLayer->deleteLater();
    m_presentationLayer = nullptr;
    if (completion)
        completion();
}
