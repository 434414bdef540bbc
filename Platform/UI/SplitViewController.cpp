/*
 * Places two child screens in a row and decides which of them is visible. The setters, a change of
 * columns and a resize of the root view all lead to layoutColumns(), which applies the widths,
 * works out whether to collapse and then sets visibility. Before the view is loaded the setters
 * just store their values, and loadView() applies them.
 */
#include "Platform/UI/SplitViewController.h"

#include <QEvent>
#include <QHBoxLayout>

SplitViewController::SplitViewController(QObject *parent) : ViewController(parent) {}

void SplitViewController::setViewControllers(ViewController *primary, ViewController *secondary)
{
    m_primary = primary;
    m_secondary = secondary;
    if (primary)
        addChildViewController(primary);
    if (secondary)
        addChildViewController(secondary);
    if (isViewLoaded()) {
        // The cast relies on loadView() having given the root a QHBoxLayout.
        auto *layout = static_cast<QHBoxLayout *>(view()->layout());
        if (primary)
            layout->addWidget(primary->view());
        // Stretch 1 gives the secondary column the width the primary one leaves.
        if (secondary)
            layout->addWidget(secondary->view(), 1);
        layoutColumns();
    }
}

void SplitViewController::setMinimumPrimaryColumnWidth(int width)
{
    m_minimumPrimaryWidth = width;
    layoutColumns();
}

void SplitViewController::setMaximumPrimaryColumnWidth(int width)
{
    m_maximumPrimaryWidth = width;
    layoutColumns();
}

void SplitViewController::setPreferredDisplayMode(DisplayMode mode)
{
    m_displayMode = mode;
    layoutColumns();
}

void SplitViewController::setCollapseWidth(int width)
{
    m_collapseWidth = width;
    layoutColumns();
}

void SplitViewController::loadView()
{
    auto *root = new QWidget;
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    root->installEventFilter(this);
    setView(root);
    if (m_primary)
        layout->addWidget(m_primary->view());
    if (m_secondary)
        layout->addWidget(m_secondary->view(), 1);
    layoutColumns();
}

bool SplitViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        layoutColumns();
    return ViewController::eventFilter(watched, event);
}

void SplitViewController::layoutColumns()
{
    QWidget *root = viewIfLoaded();
    if (!root)
        return;
    // Checking isViewLoaded() first keeps a layout pass from loading a column's view as a side
    // effect.
    if (m_primary && m_primary->isViewLoaded()) {
        m_primary->view()->setMinimumWidth(m_minimumPrimaryWidth);
        m_primary->view()->setMaximumWidth(m_maximumPrimaryWidth);
    }
    // With a collapse width of 600, a root 599 wide collapses and one 600 wide does not.
    const bool collapse = m_collapseWidth > 0 && root->width() < m_collapseWidth;
    if (collapse != m_collapsed) {
        // The new state is stored before the hooks and the signal, so they see it in
        // isCollapsed(). Visibility is updated after them.
        m_collapsed = collapse;
        m_shownAlone = collapse ? primaryViewControllerForCollapsing() : nullptr;
        if (!collapse)
            primaryViewControllerForExpanding();
        Q_EMIT collapsedChanged(collapse);
    }
    // The display mode counts only while expanded; once collapsed, m_shownAlone alone decides
    // which column is visible.
    const bool showPrimary = !m_collapsed && m_displayMode == DisplayMode::oneBesideSecondary;
    if (m_primary && m_primary->isViewLoaded())
        m_primary->view()->setVisible(m_collapsed ? m_shownAlone == m_primary : showPrimary);
    if (m_secondary && m_secondary->isViewLoaded())
        m_secondary->view()->setVisible(m_collapsed ? m_shownAlone == m_secondary : true);
}
