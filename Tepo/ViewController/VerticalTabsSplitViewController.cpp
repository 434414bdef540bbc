/*
 * Sets the sidebar and the tab bar controller side by side and names the one that leads when the
 * columns collapse or expand. The constructor prepares the sidebar's host, and viewDidLoad
 * installs both columns and their widths. The two hooks switch the tab bar, its extended layout
 * and the flag together, so that the tab bar shows while the sidebar is away.
 */
#include "Tepo/ViewController/VerticalTabsSplitViewController.h"

#include "Tepo/ViewController/TabBarViewController.h"
#include "Tepo/ViewController/VerticalTabView.h"
#include "Tepo/ViewController/VerticalTabViewModel.h"

VerticalTabsSplitViewController::VerticalTabsSplitViewController(VerticalTabViewModel *verticalTabView,
                                                                 TabBarViewController *tabBarViewController,
                                                                 QObject *parent)
    : SplitViewController(parent), m_tabBarViewController(tabBarViewController)
{
    // The lambda holds a guarded pointer, which reads as null once the model is destroyed, where a
    // raw one would dangle.
    QPointer<VerticalTabViewModel> model(verticalTabView);
    m_hostingController = new HostingController([model] {
        auto *view = new VerticalTabView(model);
        view->setAutoFillBackground(true);
        QPalette palette = view->palette();
        // Auto-fill paints with the Window role, so the alternate colour has to be copied into it.
        palette.setColor(QPalette::Window, palette.color(QPalette::AlternateBase));
        view->setPalette(palette);
        return view;
    });
    m_hostingController->setObjectName(QStringLiteral("VerticalTabHostingController"));
}

void VerticalTabsSplitViewController::viewDidLoad()
{
    setViewControllers(m_hostingController, m_tabBarViewController);
    if (m_tabBarViewController)
        m_tabBarViewController->setTabBarHidden(true);
    setPreferredDisplayMode(DisplayMode::oneBesideSecondary);
    // Equal limits fix the column at 84.
    setMinimumPrimaryColumnWidth(sidebarWidth);
    setMaximumPrimaryColumnWidth(sidebarWidth);
    setCollapseWidth(collapseBelowWidth);
}

ViewController *VerticalTabsSplitViewController::primaryViewControllerForCollapsing()
{
    if (m_tabBarViewController) {
        m_tabBarViewController->setTabBarHidden(false);
        m_tabBarViewController->setExtendedLayoutIncludesOpaqueBars(false);
    }
    m_shouldIncludeBarInExtendedLayout = false;
    return m_tabBarViewController;
}

ViewController *VerticalTabsSplitViewController::primaryViewControllerForExpanding()
{
    if (m_tabBarViewController) {
        m_tabBarViewController->setTabBarHidden(true);
        m_tabBarViewController->setExtendedLayoutIncludesOpaqueBars(true);
    }
    m_shouldIncludeBarInExtendedLayout = true;
    return m_hostingController;
}
