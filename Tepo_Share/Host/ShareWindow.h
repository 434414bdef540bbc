#pragma once

#include "Platform/Core/ExtensionContext.h"
#include "Platform/UI/Window.h"

#include <QPointer>

// The share's own small window. Closing it is the host's cancel: the
// request ends with nothing posted, also while the shared things are still
// loading or never load. Screen readers meet it as a window named by its
// title, and the key commands of the screens in it (Escape, Ctrl+Return)
// work as in the application's windows.
class ShareWindow : public Window {
    Q_OBJECT
public:
    explicit ShareWindow(ExtensionContext *extensionContext, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<ExtensionContext> m_extensionContext;
};
