#pragma once

#include "Platform/UI/KeyCommandDispatcher.h"
#include "Platform/UI/Toolbar.h"
#include "Platform/UI/Window.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <memory>

#include <QToolBar>
class WindowScene;

// What a scene was opened for.
struct UserActivity {
    QString activityType;
};

// A URL the program was asked to open, with its text exactly as given: the
// URL type lower-cases a host, and a sign-in token may stand where one does.
struct URLContext {
    QUrl url;
    QString absoluteString;
};

struct SceneConnectionOptions {
    // The activities the scene was asked to continue; in no particular order.
    QList<UserActivity> userActivities;
    QList<URLContext> urlContexts;
};

// Fills a scene when it connects and takes the URLs opened in it. One per
// scene, owned by the scene.
class WindowSceneDelegate {
public:
    virtual ~WindowSceneDelegate();
    virtual void willConnectTo(WindowScene &scene, const SceneConnectionOptions &options) = 0;
    virtual void openURLContexts(WindowScene &scene, const QList<URLContext> &urls)
    {
        Q_UNUSED(scene);
        Q_UNUSED(urls);
    }
    // Whether this scene should be the one to open `url` (for example because
    // it waits for it); the application asks every scene before it falls
    // back to the active one.
    virtual bool isWaitingFor(const QUrl &url) const
    {
        Q_UNUSED(url);
        return false;
    }
};

// One desktop window: a QMainWindow with the main menu, an optional toolbar in
// its title area, and a Window showing the root screen. Deleted when closed,
// with its delegate.
class WindowScene : public QMainWindow {
    Q_OBJECT
public:
    explicit WindowScene(QWidget *parent = nullptr);
    ~WindowScene() override;

    WindowSceneDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(std::unique_ptr<WindowSceneDelegate> delegate);

    // The content window; the scene owns it.
    Window *window() const { return m_window; }
    void setWindow(Window *window);

    // Desktop windows always have a title area for a toolbar.
    bool hasTitlebar() const { return true; }
    Toolbar *toolbar() const { return m_toolbar; }
    // Takes ownership; null removes the toolbar.
    void setToolbar(Toolbar *toolbar);
    QToolBar *toolbarWidget() const { return m_toolbarWidget; }
    void setTitleHidden(bool hidden);
    bool isTitleHidden() const { return m_titleHidden; }

    // The largest size the user may make the window.
    void setMaximumSceneSize(const QSize &size);

    KeyCommandDispatcher *keyCommandDispatcher() const { return m_dispatcher; }
    // Shows the window and gives it the keyboard.
    void makeKeyAndVisible();

protected:
    void changeEvent(QEvent *event) override;
    // Escape from the toolbar, or with the focus nowhere, still reaches
    // the screens.
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<WindowSceneDelegate> m_delegate;
    QPointer<Window> m_window;
    QPointer<Toolbar> m_toolbar;
    QPointer<QToolBar> m_toolbarWidget;
    KeyCommandDispatcher *m_dispatcher;
    bool m_titleHidden = false;
};
