#pragma once

#include "Platform/Core/ExtensionContext.h"
#include "Platform/UI/Window.h"

#include <QPointer>

// The share's own small window. Closing it is the host's cancel: the
// request ends with nothing posted, also while the shared things are still
// loading or never load.
class ShareWindow : public Window {
    Q_OBJECT
public:
    explicit ShareWindow(ExtensionContext *extensionContext, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<ExtensionContext> m_extensionContext;
};
