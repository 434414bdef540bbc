#pragma once

#include "Platform/UI/MenuBuilder.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/WindowScene.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class Application;

// Which delegate a new scene gets.
struct SceneConfiguration {
    QString name;
    std::function<std::unique_ptr<WindowSceneDelegate>()> delegateClass;
};

// What the application asks of its delegate. The delegate is also the end
// of every window's responder chain.
class ApplicationDelegate : public Responder {
public:
    virtual bool didFinishLaunching(Application &application, const std::optional<QVariantMap> &launchOptions)
    {
        Q_UNUSED(application);
        Q_UNUSED(launchOptions);
        return true;
    }
    virtual bool open(Application &application, const QUrl &url, const QVariantMap &options)
    {
        Q_UNUSED(application);
        Q_UNUSED(url);
        Q_UNUSED(options);
        return false;
    }
    virtual SceneConfiguration configurationForConnecting(const SceneConnectionOptions &options) = 0;
    // Edits the main menu; called once, before the first window opens.
    virtual void buildMenu(MenuBuilder &builder) { Q_UNUSED(builder); }
};

// The running application: its delegate, its scenes (one QMainWindow each)
// and the main menu they all show. Command-line arguments, the first start's
// and those handed over by later starts, become scenes and opened URLs:
// "--compose" opens a scene for the compose activity; an argument that is a
// URL of a scheme the application registered is opened in a scene; anything
// else is ignored.
class Application : public QObject {
    Q_OBJECT
public:
    // One per process; the delegate must outlive it.
    explicit Application(ApplicationDelegate &delegate, QObject *parent = nullptr);
    ~Application() override;

    static Application *shared();
    ApplicationDelegate &delegate() const { return m_delegate; }

    // The schemes whose URLs the application opens ("tepo").
    void setURLSchemes(const QStringList &schemes) { m_schemes = schemes; }
    // The activity type "--compose" asks for.
    void setComposeActivityType(const QString &type) { m_composeActivityType = type; }

    // Finishes launching, builds the main menu and opens the first scene for
    // `arguments` (without the program name).
    bool launch(const QStringList &arguments);
    // Arguments of a later start: a scene for "--compose", URLs opened in the
    // scene that waits for them or else the active one, and otherwise the
    // active scene brought to the front (a new one when none is open).
    void handleArguments(const QStringList &arguments);

    WindowScene *requestSceneActivation(const SceneConnectionOptions &options = {});
    QList<WindowScene *> scenes() const;
    WindowScene *activeScene() const;
    void sceneDidBecomeActive(WindowScene *scene);

    const MenuBuilder &mainMenu() const { return m_menu; }

Q_SIGNALS:
    void sceneConnected(WindowScene *scene);

private:
    struct Parsed {
        bool compose = false;
        QList<URLContext> urls;
    };
    Parsed parse(const QStringList &arguments) const;
    void openURLs(const QList<URLContext> &urls);

    ApplicationDelegate &m_delegate;
    MenuBuilder m_menu;
    QList<QPointer<WindowScene>> m_scenes;
    QPointer<WindowScene> m_active;
    QStringList m_schemes;
    QString m_composeActivityType;
};
