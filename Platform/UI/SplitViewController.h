#pragma once

#include "Platform/UI/ViewController.h"

#include <QPointer>

// Two columns side by side: a primary column of a fixed width and the
// secondary column taking the rest. Below the collapse width it collapses
// to one column, showing the screen primaryViewControllerForCollapsing()
// names; widening it again shows both columns and asks
// primaryViewControllerForExpanding(). Both columns are its children.
class SplitViewController : public ViewController {
    Q_OBJECT
public:
    enum class DisplayMode { oneBesideSecondary, secondaryOnly };

    explicit SplitViewController(QObject *parent = nullptr);

    // The two columns, in order. Takes ownership.
    void setViewControllers(ViewController *primary, ViewController *secondary);
    ViewController *primaryViewController() const { return m_primary; }
    ViewController *secondaryViewController() const { return m_secondary; }

    int minimumPrimaryColumnWidth() const { return m_minimumPrimaryWidth; }
    int maximumPrimaryColumnWidth() const { return m_maximumPrimaryWidth; }
    void setMinimumPrimaryColumnWidth(int width);
    void setMaximumPrimaryColumnWidth(int width);
    DisplayMode preferredDisplayMode() const { return m_displayMode; }
    void setPreferredDisplayMode(DisplayMode mode);
    // Narrower than this, the split view shows one column; 0 never collapses.
    int collapseWidth() const { return m_collapseWidth; }
    void setCollapseWidth(int width);

    bool isCollapsed() const { return m_collapsed; }

Q_SIGNALS:
    void collapsedChanged(bool collapsed);

protected:
    // The screen shown alone once collapsed; the default is the secondary column.
    virtual ViewController *primaryViewControllerForCollapsing() { return m_secondary; }
    // The primary column once expanded again; the default keeps it.
    virtual ViewController *primaryViewControllerForExpanding() { return m_primary; }

    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutColumns();

    QPointer<ViewController> m_primary;
    QPointer<ViewController> m_secondary;
    QPointer<ViewController> m_shownAlone;
    int m_minimumPrimaryWidth = 84;
    int m_maximumPrimaryWidth = 84;
    int m_collapseWidth = 0;
    DisplayMode m_displayMode = DisplayMode::oneBesideSecondary;
    bool m_collapsed = false;
};
