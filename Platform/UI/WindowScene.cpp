/*
 * Assembles a desktop window from a content window, a toolbar and a delegate, and controls the
 * order in which they are torn down. The content window becomes the central widget, and the
 * toolbar object fills a QToolBar built for it. Escape that reaches this level goes to the content
 * window's screens, and gaining activation is reported to the application.
 */
#include "Platform/UI/WindowScene.h"

#include "Platform/UI/Accessibility.h"
#include "Platform/UI/Application.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QToolBar>

WindowSceneDelegate::~WindowSceneDelegate() = default;

WindowScene::WindowScene(QWidget *parent) : QMainWindow(parent), m_dispatcher(new KeyCommandDispatcher(this))
{
    Accessibility::installInterfaces();
    // Closing deletes the scene, so it must be created with new, and pointers to it must not
    // outlive a close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The title bar and screen readers name the window after the program.
    setWindowTitle(QApplication::applicationDisplayName());
    resize(1000, 760);
}

WindowScene::~WindowScene()
{
    // The delegate's screens go before the widgets they refer to.
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_delegate.reset();
}

void WindowScene::setDelegate(std::unique_ptr<WindowSceneDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

void WindowScene::setWindow(Window *window)
{
    if (m_window == window)
        return;
    m_window = window;
    // QMainWindow takes ownership of the new widget and disposes of the central widget it
    // replaces.
    setCentralWidget(window);
}

void WindowScene::setToolbar(Toolbar *toolbar)
{
    if (m_toolbarWidget) {
        removeToolBar(m_toolbarWidget);
        delete m_toolbarWidget;
    }
    delete m_toolbar;
    m_toolbar = toolbar;
    if (!toolbar)
        return;
    toolbar->setParent(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(toolbar->identifier());
    bar->setAccessibleName(toolbar->identifier());
    bar->setMovable(false);
    bar->setFloatable(false);
    // The main window's context menu lists this action; disabled, it cannot be used to hide the
    // toolbar.
    bar->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, bar);
    // Stored before fill(), so toolbarWidget() already returns the new bar while it is being
    // filled.
    m_toolbarWidget = bar;
    toolbar->fill(bar);
}

void WindowScene::setTitleHidden(bool hidden)
{
    m_titleHidden = hidden;
}

void WindowScene::setMaximumSceneSize(const QSize &size)
{
    setMaximumSize(size);
    // Each side is limited separately and never grows: 1000 by 760 under a limit of 800 by 900
    // becomes 800 by 760.
    resize(size.boundedTo(this->size()));
}

void WindowScene::makeKeyAndVisible()
{
    show();
    raise();
    activateWindow();
}

void WindowScene::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_window &&
        m_window->escape()) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void WindowScene::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The event arrives on losing activation as well, so isActiveWindow() picks out the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (Application *application = Application::shared())
            application->sceneDidBecomeActive(this);
    }
}
