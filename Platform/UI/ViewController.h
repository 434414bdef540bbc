#pragma once

#include "Platform/UI/NavigationItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NavigationController;

// One screen: a QObject that owns its root widget and builds it lazily.
//
// The view is built on the first call of view(), not in the constructor, so
// a subclass's loadView() and viewDidLoad() run (a base constructor would
// only ever reach the base versions). Build the widget tree in loadView()
// (the default makes an empty QWidget) or add to it in viewDidLoad().
//
// Ownership: child screens and presented screens are QObject children of
// their parent or presenter and go with it; the view widget belongs to its
// screen, even while it sits inside a container's widgets, and is deleted
// with it.
//
// The appearance calls come from whoever puts the view on screen: a Window
// for its root screen, a NavigationController for the screen on top, and
// present()/dismiss() for a presented screen. Each call comes once per
// transition: viewWillAppear, then viewDidAppear; viewWillDisappear, then
// viewDidDisappear. A plain screen passes them on to its children; a
// container that shows only some children (NavigationController) passes
// them to those only.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // The root widget, built (loadView, viewDidLoad) on first access.
    QWidget *view();
    QWidget *viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { view(); }

    // Setting the title sets the navigation item's title too.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // The innermost screen whose view holds the widget, or null.
    static ViewController *owning(const QWidget *widget);
    NavigationItem *navigationItem() const { return m_navigationItem; }

    // Containment. addChildViewController() takes ownership;
    // removeFromParentViewController() hands it back to the caller.
    ViewController *parentViewController() const { return m_parent; }
    QList<ViewController *> childViewControllers() const;
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    // The nearest navigation controller above this screen, or null.
    NavigationController *navigationController() const;

    // How a presented screen shows: covering the whole window, as a sheet
    // of its preferred size centred over the dimmed window, or over the
    // whole window without hiding it (the screen draws its own backdrop).
    enum class ModalPresentationStyle { fullScreen, formSheet, overFullScreen };
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_presentationStyle = style; }
    // The sheet's size; it shrinks to fit a smaller window.
    QSize preferredContentSize() const { return m_preferredContentSize; }
    void setPreferredContentSize(const QSize &size) { m_preferredContentSize = size; }
    // A sheet that fits its content is as tall as contentHeightForWidth()
    // at the preferred width, up to the window's height, where its content
    // starts to scroll; otherwise the sheet has the preferred height.
    bool sheetFitsContent() const { return m_sheetFitsContent; }
    void setSheetFitsContent(bool fits) { m_sheetFitsContent = fits; }
    // The height the screen's content wants at a width, or -1 for none; by
    // default what the view's layout asks for.
    virtual int contentHeightForWidth(int width) const;

    // Shows `screen` over this screen's window (the content area of a
    // Window), covering it, and takes ownership: the presented screen is
    // deleted after it is dismissed. What it covers is inert until then:
    // focus, Tab, keys, shortcuts and the accessibility tree stay inside
    // the presented screen, and focus goes back where it was afterwards.
    // A screen that already presents one passes the new one on to it, so
    // presentations stack. The completion runs once the screen is shown.
    void present(ViewController *screen, bool animated = true, std::function<void()> completion = {});
    // On a presenting screen: dismisses what it presents (and anything
    // stacked above). On a presented screen: dismisses itself.
    void dismiss(bool animated = true, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    // True while a presented screen covers this screen's view: it then
    // takes no focus, keys or shortcuts, and a window's key commands should
    // pass it by.
    bool isCoveredByPresentation() const;
    ViewController *presentingViewController() const { return m_presenting; }

    // An animated presentation fades the presented screen in, an animated
    // dismissal fades a picture of it out; the screens change at once.
    static constexpr int presentationMilliseconds = 250;

    // Escape does what the screen's Cancel or Back does. When Escape
    // reaches the window (no widget inside took it: a text field that does
    // something with Escape keeps it), the screens around the focus are
    // asked from the innermost outward, up to the root or presented screen:
    // a navigation controller holding more than one screen goes back one,
    // a screen with an escape action runs it. A presented screen gets its
    // Cancel here, through the same path a click on it takes.
    void setEscapeAction(std::function<void()> action) { m_escapeAction = std::move(action); }
    // Runs Escape from `focus` (from the topmost screen presented over
    // `root` when the focus is outside every screen); false when no screen
    // took it.
    static bool escape(QWidget *focus, ViewController *root);

    // Where the focus goes when this screen is presented or comes on top
    // of a navigation stack or a tab: the widget set here, else the view's
    // focus proxy, else the first control that takes input (a navigation
    // bar's buttons and bare scroll areas are passed by), else the first
    // scroll area (a page of text); null when there is none.
    void setPreferredFocusWidget(QWidget *widget) { m_preferredFocus = widget; }
    virtual QWidget *preferredFocusWidget();
    // Moves the keyboard focus to preferredFocusWidget(), if there is one.
    void focusPreferredWidget();

    // The light or dark look of the window, from its palette.
    struct TraitCollection {
        enum class UserInterfaceStyle { light, dark };
        UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::light;
        bool operator==(const TraitCollection &) const = default;
        static TraitCollection of(const QWidget *widget);
    };
    // Called by the window on its root screen, and by each screen on its
    // children and the screen it presents: the window is about to take
    // `size`, or its look changed from `previous`. Overrides call these.
    virtual void viewWillTransition(const QSize &size);
    virtual void traitCollectionDidChange(const TraitCollection &previous);

    // For containers: bracket a transition with these, and the matching
    // viewWill.../viewDid... calls follow. A transition to the state the
    // screen is already in (or going to) is ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return m_appearance == Appearance::appeared; }

Q_SIGNALS:
    void viewLoaded();

protected:
    // Builds the root widget; call setView() with it. The default makes an
    // empty QWidget.
    virtual void loadView();
    void setView(QWidget *view);

    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }

    // Escape on this screen (see setEscapeAction()); true when taken.
    virtual bool handleEscape();

    // The children that take part in this screen's appearance transitions.
    virtual QList<ViewController *> childrenForAppearance() const { return childViewControllers(); }

private:
    enum class Appearance { disappeared, appearing, appeared, disappearing };

    void dismissPresented(bool animated, const std::function<void()> &completion);

    QPointer<QWidget> m_view;
    QString m_title;
    NavigationItem *m_navigationItem;
    QPointer<ViewController> m_parent;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<QWidget> m_presentationLayer;
    QPointer<QWidget> m_preferredFocus;
    std::function<void()> m_escapeAction;
    Appearance m_appearance = Appearance::disappeared;
    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::fullScreen;
    QSize m_preferredContentSize{540, 620};
    bool m_sheetFitsContent = false;
    bool m_appearanceAnimated = false;
    bool m_loading = false;
};
