/*
 * Drives one root screen from a widget's own events: show, hide, resize, palette and key events
 * become appearance, size, look and Escape calls on that screen. The root's view lives in the
 * layout of an inner content widget, and replacing or destroying the window deletes the screen.
 * Without a root, these handlers only do what the base class does.
 */
#include "Platform/UI/Window.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

Window::Window(QWidget *parent) : QWidget(parent), m_content(new QWidget(this))
{
    m_content->setObjectName(QStringLiteral("windowContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_content, 1);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // Taken now so that the first palette change has an earlier look to compare with.
    m_traits = ViewController::TraitCollection::of(this);
}

void Window::resizeEvent(QResizeEvent *event)
{
    if (m_root)
        m_root->viewWillTransition(event->size());
    QWidget::resizeEvent(event);
}

void Window::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // The old look is kept before it is overwritten, because the screen is told what it changed
    // from. A palette change that stays light or stays dark is not passed on.
    const ViewController::TraitCollection previous = m_traits;
    m_traits = ViewController::TraitCollection::of(this);
    if (m_root && previous != m_traits)
        m_root->traitCollectionDidChange(previous);
}

Window::~Window()
{
    delete m_root;
}

void Window::setRootViewController(ViewController *root)
{
    if (root == m_root)
        return;
    if (m_root) {
        // A hidden window already sent the disappearance in hideEvent(), so the old screen gets it
        // here only while visible.
        if (isVisible()) {
            m_root->beginAppearanceTransition(false, false);
            m_root->endAppearanceTransition();
        }
        delete m_root;
    }
    m_root = root;
    if (!root)
        return;
    m_content->layout()->addWidget(root->view());
    if (isVisible()) {
        root->beginAppearanceTransition(true, false);
        // A widget added to a visible parent is not shown at once, so show() puts it on screen
        // between the "will" and "did" calls.
        root->view()->show();
        root->endAppearanceTransition();
    }
}

bool Window::escape()
{
    QWidget *focus = window()->focusWidget();
    // Focus outside this window, such as in a toolbar beside it, counts as none; the search then
    // starts from the topmost presented screen.
    if (focus && !isAncestorOf(focus))
        focus = nullptr;
    return ViewController::escape(focus, m_root);
}

void Window::keyPressEvent(QKeyEvent *event)
{
    // Escape with Shift, Ctrl or Alt goes to the base class; the keypad flag alone makes no
    // difference.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && escape()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and are no transition for the screen.
    if (m_root && !event->spontaneous()) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_root && !event->spontaneous()) {
        m_root->beginAppearanceTransition(false, false);
        m_root->endAppearanceTransition();
    }
}
