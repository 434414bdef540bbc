/*
 * Turns command-line arguments into windows and URL deliveries, and keeps the list of open scenes.
 * Launching lets the delegate finish its setup, builds the menu and opens the first scene; later
 * argument lists open a compose scene, route URLs or bring an existing scene forward. Each new
 * scene passes through requestSceneActivation(), which fills its menu bar, registers it and
 * connects its delegate. The active scene, or failing that the newest living one, is the default
 * target.
 */
#include "Platform/UI/Application.h"

#include <QApplication>
#include <QMenuBar>

namespace {
Application *sharedApplication = nullptr;
}

Application::Application(ApplicationDelegate &delegate, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_menu(QApplication::applicationDisplayName())
{
    sharedApplication = this;
}

Application::~Application()
{
    for (const QPointer<WindowScene> &scene : std::as_const(m_scenes))
        delete scene.data();
    // Cleared only if it still points here, since a later instance may have replaced it.
    if (sharedApplication == this)
        sharedApplication = nullptr;
}

Application *Application::shared()
{
    return sharedApplication;
}

Application::Parsed Application::parse(const QStringList &arguments) const
{
    Parsed parsed;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--compose")) {
            parsed.compose = true;
            continue;
        }
        const QUrl url(argument, QUrl::StrictMode);
        // An argument that is neither the compose flag nor a valid URL with a registered scheme is
        // dropped silently, which also covers a program path in the list.
        if (url.isValid() && m_schemes.contains(url.scheme()))
            parsed.urls.append(URLContext{url, argument});
    }
    return parsed;
}

bool Application::launch(const QStringList &arguments)
{
    const bool launched = m_delegate.didFinishLaunching(*this, std::nullopt);
    // The menu must be built before the first scene is requested, because that call fills the
    // scene's menu bar from it.
    m_delegate.buildMenu(m_menu);
    const Parsed parsed = parse(arguments);
    SceneConnectionOptions options;
    if (parsed.compose)
        options.userActivities.append(UserActivity{m_composeActivityType});
    WindowScene *scene = requestSceneActivation(options);
    // The first scene receives all URLs in one call, even when it was also opened for composing.
    if (scene && !parsed.urls.isEmpty() && scene->delegate())
        scene->delegate()->openURLContexts(*scene, parsed.urls);
    return launched;
}

void Application::handleArguments(const QStringList &arguments)
{
    const Parsed parsed = parse(arguments);
    // Composing and URLs can come together: the compose scene opens first, then the URLs are
    // routed. With neither, the request just brings a window forward.
    if (parsed.compose) {
        SceneConnectionOptions options;
        options.userActivities.append(UserActivity{m_composeActivityType});
        requestSceneActivation(options);
    }
    if (!parsed.urls.isEmpty()) {
        openURLs(parsed.urls);
        return;
    }
    if (parsed.compose)
        return;
    if (WindowScene *scene = activeScene())
        scene->makeKeyAndVisible();
    else
        requestSceneActivation();
}

void Application::openURLs(const QList<URLContext> &urls)
{
    // Each URL picks its own target: a scene waiting for it, else the active scene, else a new
    // one. A scene created here becomes active, so a later URL that no scene waits for goes there
    // too.
    for (const URLContext &url : urls) {
        WindowScene *target = nullptr;
        for (WindowScene *scene : scenes()) {
            if (scene->delegate() && scene->delegate()->isWaitingFor(url.url)) {
                target = scene;
                break;
            }
        }
        if (!target)
            target = activeScene();
        if (!target)
            target = requestSceneActivation();
        if (target && target->delegate()) {
            target->makeKeyAndVisible();
            target->delegate()->openURLContexts(*target, {url});
        }
    }
}

WindowScene *Application::requestSceneActivation(const SceneConnectionOptions &options)
{
    const SceneConfiguration configuration = m_delegate.configurationForConnecting(options);
    auto *scene = new WindowScene;
    scene->setObjectName(configuration.name);
    m_menu.fill(scene->menuBar());
    // Evaluated whenever the dispatcher asks, so the commands are current; the delegate's come
    // before the menu's.
    scene->keyCommandDispatcher()->setEndOfChain([this] {
        QList<KeyCommand> commands = m_delegate.keyCommands();
        commands.append(m_menu.keyCommands());
        return commands;
    });
    // Registered and made active before its delegate connects, so scenes() and activeScene()
    // already include it during willConnectTo().
    m_scenes.append(scene);
    m_active = scene;
    // Qt clears guarded pointers before it emits destroyed, so removing the null entries removes
    // this scene.
    connect(scene, &QObject::destroyed, this, [this] { m_scenes.removeAll(QPointer<WindowScene>()); });
    if (configuration.delegateClass)
        scene->setDelegate(configuration.delegateClass());
    if (scene->delegate())
        scene->delegate()->willConnectTo(*scene, options);
    Q_EMIT sceneConnected(scene);
    return scene;
}

QList<WindowScene *> Application::scenes() const
{
    QList<WindowScene *> list;
    for (const QPointer<WindowScene> &scene : m_scenes) {
        if (scene)
            list.append(scene);
    }
    return list;
}

WindowScene *Application::activeScene() const
{
    if (m_active)
        return m_active;
    const QList<WindowScene *> list = scenes();
    // Scenes are appended as they open, so the last living entry is the newest.
    return list.isEmpty() ? nullptr : list.last();
}

void Application::sceneDidBecomeActive(WindowScene *scene)
{
    m_active = scene;
}
