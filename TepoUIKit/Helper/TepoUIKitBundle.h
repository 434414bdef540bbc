#pragma once

#include "Platform/Core/StringTable.h"

#include <QString>

// What the interface kit ships with it: its own string table, looked up by
// key (the key itself when the table has no text for it), and its images.
class TepoUIKitBundle {
public:
    static void registerResources();
    static const StringTable &strings();
    // The Qt resource path of one of the kit's files ("videoPlay.svg").
    static QString resourcePath(const QString &name);
    static QString localizedString(const QString &key) { return strings().text(key); }
};
