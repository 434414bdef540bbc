#pragma once

// For widget test programs (the core-only tree builds no Platform/UI).
#include "Platform/UI/URLOpener.h"

#include <QList>
#include <QUrl>

// Records every link that passed the opener's scheme check, in order, in
// place of handing it to the desktop.
class RecordingURLOpener final : public URLOpener {
public:
    QList<QUrl> opened;
    bool answer = true;

protected:
    bool openURL(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }
};
