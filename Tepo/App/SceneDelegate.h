#pragma once

#include "Platform/UI/WindowScene.h"

#include <QPointer>

#include <memory>

class AppNavigator;

// Fills each new window: a compose-only window when the scene was opened for
// the compose activity, the main window otherwise; hands the sign-in links
// opened in it to its navigator.
class SceneDelegate : public WindowSceneDelegate {
public:
    SceneDelegate();
    ~SceneDelegate() override;

    void willConnectTo(WindowScene &scene, const SceneConnectionOptions &options) override;
    void openURLContexts(WindowScene &scene, const QList<URLContext> &urls) override;
    bool isWaitingFor(const QUrl &url) const override;

    Window *window() const { return m_window; }
    AppNavigator *navigator() const { return m_navigator.get(); }

private:
    QPointer<Window> m_window;
    std::unique_ptr<AppNavigator> m_navigator;
};
