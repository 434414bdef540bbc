#pragma once

#include "Platform/UI/ViewController.h"

#include <QList>
#include <QPointer>

class QStackedWidget;
class QTabBar;

// Tabs of screens with a tab bar below them. The tabs are its children and
// owned by it; only the selected one appears.
//
// A choice the user makes in the bar is reported through didSelect(), also
// when the chosen tab was already the selected one (a re-click counts as a
// choice). Changes made in code (setSelectedIndex, setViewControllers)
// report nothing.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject *parent = nullptr);

    QList<ViewController *> viewControllers() const;
    // Replaces every tab; the old ones are deleted later. The selected index
    // stays where it was when the new list is long enough, else the first tab.
    void setViewControllers(const QList<ViewController *> &screens, bool animated = false);

    int selectedIndex() const { return m_selectedIndex; }
    ViewController *selectedViewController() const;
    void setSelectedIndex(int index);
    void setSelectedViewController(ViewController *screen);

    bool isTabBarHidden() const { return m_tabBarHidden; }
    void setTabBarHidden(bool hidden);
    QTabBar *tabBar();

    bool extendedLayoutIncludesOpaqueBars() const { return m_extendedLayout; }
    void setExtendedLayoutIncludesOpaqueBars(bool extended) { m_extendedLayout = extended; }

protected:
    // The user chose `screen` in the bar; called after it became the selected tab.
    virtual void didSelect(ViewController *screen) { Q_UNUSED(screen); }

    void loadView() override;
    QList<ViewController *> childrenForAppearance() const override;

private:
    void tabClicked(int index);
    void rebuildBar();
    void show(int index);

    QList<QPointer<ViewController>> m_tabs;
    int m_selectedIndex = -1;
    QStackedWidget *m_stack = nullptr;
    QTabBar *m_tabBar = nullptr;
    bool m_tabBarHidden = false;
    bool m_extendedLayout = false;
};
