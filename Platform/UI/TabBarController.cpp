/*
 * Shows one of several screens at a time in a stack, with a bar of tabs beneath it, and keeps the
 * screen list, the selected index and the bar in step. List and index can be set before the view
 * exists; loadView() then builds the widgets from them. Picking another tab, in code or by click,
 * ends in show(), which switches page, bar and appearance callbacks together; user choices pass
 * through tabClicked(), which also calls didSelect(). Rebuilding the bar or moving its current tab
 * is done with its signals blocked, so it is not mistaken for a user's choice.
 */
#include "Platform/UI/TabBarController.h"

#include "Platform/UI/TabBarItem.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// A bar whose tabs always fit its width, without scroll arrows: each tab
// shows its image and title while all of them fit at their natural width,
// and only its image below that, with the title kept as its tool tip and
// accessible name.
class FittingTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

    // Call this after the tabs are added: fit() does nothing while the number of titles differs
    // from the number of tabs.
    void setTitles(const QStringList &titles)
    {
        m_titles = titles;
        // The tabs were just added with their full titles, so the flag has to say so before fit()
        // compares against it.
        m_labelled = true;
        fit();
    }

    // A hint that counted the titles would keep a layout from making the bar narrow enough for
    // fit() to drop them.
    QSize minimumSizeHint() const override
    {
        // As narrow as the images alone.
        int width = 0;
        for (int i = 0; i < count(); ++i)
            width += imageTabWidth(i);
        return QSize(width, QTabBar::minimumSizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        fit();
        QTabBar::resizeEvent(event);
    }
    // A tab's tool tip is its title. It is shown here rather than set as the
    // tab's tool tip, which screen readers would read after the same name.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const int index = tabAt(help->pos());
            if (index >= 0 && index < m_titles.size()) {
                QToolTip::showText(help->globalPos(), m_titles.at(index), this, tabRect(index));
                return true;
            }
        }
        return QTabBar::event(event);
    }

private:
    int imageTabWidth(int index) const
    {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        // Without the text the result is the same whether titles are showing or not, so fit()
        // cannot flip back and forth on its own output.
        option.text.clear();
        // A null icon gives QSize(-1, -1), so the contents become 7 by 7 after the padding; a
        // 16-pixel icon size gives 24 by 24.
        const QSize icon = option.icon.isNull() ? QSize() : iconSize();
        return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, icon + QSize(8, 8), this).width();
    }

    void fit()
    {
        if (m_titles.size() != count())
            return;
        int labelled = 0;
        const QFontMetrics metrics(font());
        // Each title adds its text width plus 16. Two tabs with image widths of 40 and titles of
        // 50 and 60 need 106 + 116 = 222: at 222 the titles show, at 221 only the images do.
        for (int i = 0; i < count(); ++i)
            labelled += imageTabWidth(i) + metrics.horizontalAdvance(m_titles.at(i)) + 16;
        const bool fits = labelled <= width();
        // The flag alone is not enough, since the titles may be new; the first tab's text shows
        // whether the bar already has them in the wanted form.
        if (fits == m_labelled && !m_titles.isEmpty() && tabText(0) == (fits ? m_titles.at(0) : QString()))
            return;
        m_labelled = fits;
        for (int i = 0; i < count(); ++i) {
            setTabText(i, fits ? m_titles.at(i) : QString());
            setAccessibleTabName(i, m_titles.at(i));
        }
    }

    QStringList m_titles;
    bool m_labelled = true;
};

} // namespace

TabBarController::TabBarController(QObject *parent) : ViewController(parent) {}

void TabBarController::loadView()
{
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stack = new QStackedWidget(root);
    m_tabBar = new FittingTabBar(root);
    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    m_tabBar->setAccessibleName(QStringLiteral("Tab Bar"));
    m_tabBar->setExpanding(true);
    m_tabBar->setUsesScrollButtons(false);
    m_tabBar->setElideMode(Qt::ElideNone);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setShape(QTabBar::RoundedSouth);
    m_tabBar->setVisible(!m_tabBarHidden);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_tabBar);
    connect(m_tabBar, &QTabBar::tabBarClicked, this, &TabBarController::tabClicked);
    // Keyboard choices in the bar arrive only as a change of the current tab.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index != m_selectedIndex)
            tabClicked(index);
    });
    setView(root);
    rebuildBar();
    for (const QPointer<ViewController> &tab : std::as_const(m_tabs)) {
        if (tab)
            m_stack->addWidget(tab->view());
    }
    if (m_selectedIndex >= 0)
        m_stack->setCurrentIndex(m_selectedIndex);
}

QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> screens;
    for (const QPointer<ViewController> &tab : m_tabs) {
        if (tab)
            screens.append(tab);
    }
    return screens;
}

// Null when nothing is selected (index -1) or when the selected screen has been deleted elsewhere.
ViewController *TabBarController::selectedViewController() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_tabs.size())
        return nullptr;
    return m_tabs.at(m_selectedIndex);
}

void TabBarController::setViewControllers(const QList<ViewController *> &screens, bool animated)
{
    Q_UNUSED(animated);
    const bool appeared = isAppeared();
    ViewController *oldSelected = selectedViewController();
    // The old selection is told it disappears even if it stays in the new list; the block at the
    // end announces whichever screen is then selected.
    if (oldSelected && appeared) {
        oldSelected->beginAppearanceTransition(false, false);
        oldSelected->endAppearanceTransition();
    }
    const QList<QPointer<ViewController>> old = m_tabs;
    m_tabs.clear();
    for (ViewController *screen : screens) {
        addChildViewController(screen);
        m_tabs.append(screen);
    }
    for (const QPointer<ViewController> &tab : old) {
        if (tab && !screens.contains(tab.data())) {
            // viewIfLoaded() is enough here: a screen whose view was not loaded has no page in the
            // stack.
            if (m_stack && tab->isViewLoaded())
                m_stack->removeWidget(tab->viewIfLoaded());
            tab->removeFromParentViewController();
            // Deferred, so a screen that is still running code further up the call stack is not
            // destroyed beneath it.
            tab->deleteLater();
        }
    }
    if (m_tabs.isEmpty())
        m_selectedIndex = -1;
    else if (m_selectedIndex < 0 || m_selectedIndex >= m_tabs.size())
        m_selectedIndex = 0;
    if (isViewLoaded()) {
        for (ViewController *screen : screens) {
            if (m_stack->indexOf(screen->view()) < 0)
                m_stack->addWidget(screen->view());
        }
        rebuildBar();
        // Screens that stay keep their old page, so stack order can differ from tab order. Going
        // from A, B to B, A leaves the pages as A, B, and index 0 must show B; hence the lookup by
        // widget.
        if (m_selectedIndex >= 0)
            m_stack->setCurrentWidget(m_tabs.at(m_selectedIndex)->view());
    }
    // A screen that stays is already connected; without the unique connection, one change of its
    // item would rebuild the bar several times.
    for (ViewController *screen : screens)
        connect(TabBarItem::of(screen), &TabBarItem::changed, this, &TabBarController::rebuildBar,
                Qt::UniqueConnection);
    if (ViewController *selected = selectedViewController(); selected && appeared) {
        selected->beginAppearanceTransition(true, false);
        selected->endAppearanceTransition();
    }
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_tabs.size() || index == m_selectedIndex)
        return;
    show(index);
}

void TabBarController::setSelectedViewController(ViewController *screen)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i) == screen) {
            setSelectedIndex(i);
            return;
        }
    }
}

// Callers check the range first. Both transitions begin before the switch and end after it, so the
// begin callbacks still see the old selected index and the end callbacks the new one. Without a
// loaded view only the index changes, and loadView() applies it later.
void TabBarController::show(int index)
{
    ViewController *old = selectedViewController();
    ViewController *next = m_tabs.value(index);
    const bool appeared = isAppeared();
    if (old && appeared)
        old->beginAppearanceTransition(false, false);
    if (next && appeared)
        next->beginAppearanceTransition(true, false);
    m_selectedIndex = index;
    if (isViewLoaded() && next) {
        m_stack->setCurrentWidget(next->view());
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(index);
    }
    if (old && appeared)
        old->endAppearanceTransition();
    if (next && appeared)
        next->endAppearanceTransition();
}

// The bar can report -1 for a click beside the tabs, which is dropped here. A click on the
// selected tab skips show(), so no appearance callbacks run, but didSelect() still does.
void TabBarController::tabClicked(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    if (index != m_selectedIndex)
        show(index);
    if (ViewController *screen = selectedViewController())
        didSelect(screen);
}

void TabBarController::setTabBarHidden(bool hidden)
{
    m_tabBarHidden = hidden;
    // Before the view is loaded there is no bar; loadView() reads the stored flag instead.
    if (m_tabBar)
        m_tabBar->setVisible(!hidden);
}

QTabBar *TabBarController::tabBar()
{
    // The bar is created in loadView(), so asking for it forces the view to load.
    loadViewIfNeeded();
    return m_tabBar;
}

void TabBarController::rebuildBar()
{
    if (!m_tabBar)
        return;
    // Adding the first tab to an empty bar makes it current. With index 2 selected, that signal
    // would carry 0, differ from the selection and switch to tab 0 as if the user had chosen it.
    const QSignalBlocker blocker(m_tabBar);
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(0);
    QStringList titles;
    for (const QPointer<ViewController> &tab : std::as_const(m_tabs)) {
        TabBarItem *item = TabBarItem::of(tab);
        m_tabBar->addTab(item->image(), item->title());
        titles.append(item->title());
    }
    // The cast holds because loadView() is the one place that sets m_tabBar, and it makes a
    // FittingTabBar.
    static_cast<FittingTabBar *>(m_tabBar)->setTitles(titles);
    if (m_selectedIndex >= 0)
        m_tabBar->setCurrentIndex(m_selectedIndex);
}

// Limits appearance callbacks to the selected screen; the other tabs are children too but are out
// of sight.
QList<ViewController *> TabBarController::childrenForAppearance() const
{
    if (ViewController *selected = selectedViewController())
        return {selected};
    return {};
}
