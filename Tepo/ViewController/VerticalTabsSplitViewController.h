#pragma once

#include "Platform/UI/HostingController.h"
#include "Platform/UI/SplitViewController.h"

#include <QPointer>

#include "Tepo/ViewController/TabBarViewController.h"
class VerticalTabViewModel;

// The main window's two columns: the 84-point sidebar beside the tab bar
// controller, whose own tab bar it hides. Narrower than collapseWidth it
// shows the tab bar controller alone, with its tab bar.
class VerticalTabsSplitViewController : public SplitViewController {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 84;
    static constexpr int collapseBelowWidth = 480;

    VerticalTabsSplitViewController(VerticalTabViewModel *verticalTabView, TabBarViewController *tabBarViewController,
                                    QObject *parent = nullptr);

    TabBarViewController *tabBarViewController() const { return m_tabBarViewController; }
    HostingController *hostingController() const { return m_hostingController; }
    bool shouldIncludeBarInExtendedLayout() const { return m_shouldIncludeBarInExtendedLayout; }

protected:
    void viewDidLoad() override;
    ViewController *primaryViewControllerForCollapsing() override;
    ViewController *primaryViewControllerForExpanding() override;

private:
    QPointer<TabBarViewController> m_tabBarViewController;
    QPointer<HostingController> m_hostingController;
    bool m_shouldIncludeBarInExtendedLayout = true;
};
