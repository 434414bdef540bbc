#pragma once

#include "Platform/Core/StringTable.h"

#include <QString>

// What the interface kit ships with it: its own string table, looked up by
// key (the key itself when the table has no text for it).
class TepoUIKitBundle {
public:
    static const StringTable &strings();
    static QString localizedString(const QString &key) { return strings().text(key); }
};
