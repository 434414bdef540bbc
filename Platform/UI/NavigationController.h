#pragma once

#include "Platform/UI/ViewController.h"

#include <QHash>
#include <QList>
#include <QPointer>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QToolButton;

// A stack of screens with a navigation bar over the one on top: the back
// button (titled with the screen below, "Back" when that has no title),
// the top screen's left items, its title or title view, and its right
// items. Screens on the stack are its children and owned by it; a popped
// screen is deleted later. Only the top screen appears: pushing makes the
// old top disappear and the new one appear, popping the reverse.
//
// An animated push slides the new screen in from the right over the old
// one, an animated pop slides it back out. The stack and the appearance
// calls change at once; what moves is a picture of the two screens, which
// lets clicks through to the new one.
//
// The keyboard focus follows the stack when it was inside: a pushed screen
// gets it on its preferred widget, and a pop gives the screen below the
// focus it had when the other was pushed. Escape goes back one screen, as
// the back button does.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController *rootViewController = nullptr, QObject *parent = nullptr);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    // Replaces the whole stack; screens left out are deleted later.
    void setViewControllers(const QList<ViewController *> &screens, bool animated = false);
    void pushViewController(ViewController *screen, bool animated = true);
    // Pops the top screen unless it is the root; true when one was popped.
    bool popViewController(bool animated = true);
    void popToRootViewController(bool animated = true);
    // Pops every screen above `screen`, which must be on the stack.
    void popToViewController(ViewController *screen, bool animated = true);

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The bar, for styling and for tests.
    QWidget *navigationBar();
    // The root screen's content and the bar: a sheet keeps its height as
    // screens are pushed onto it.
    int contentHeightForWidth(int width) const override;

    // The top screen's choice.
    QWidget *preferredFocusWidget() override;

Q_SIGNALS:
    void stackChanged();

protected:
    void loadView() override;
    QList<ViewController *> childrenForAppearance() const override;
    bool handleEscape() override;

private:
    static constexpr int transitionMilliseconds = 350;
    void showTop(ViewController *oldTop, bool animated, bool forward = true);
    void slide(const QPixmap &from, bool forward);
    void rebuildBar();
    void forget(const QList<ViewController *> &screens);

    QList<QPointer<ViewController>> m_stack;
    // Where the focus was in each screen when another was pushed over it.
    QHash<const ViewController *, QPointer<QWidget>> m_focusBelow;
    QWidget *m_bar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QStackedWidget *m_content = nullptr;
    QMetaObject::Connection m_itemConnection;
    bool m_barHidden = false;
};
