#include "TepoUIKit/Helper/TepoUIKitBundle.h"

#include <mutex>

// Outside any namespace, as the resource's generated initialiser is.
static void initTepoUIKitStringResources()
{
    Q_INIT_RESOURCE(TepoUIKitStrings);
}

const StringTable &TepoUIKitBundle::strings()
{
    // A static library's resources are linked only when something names them.
    static std::once_flag once;
    std::call_once(once, [] { initTepoUIKitStringResources(); });
    return StringTable::named(QStringLiteral("TepoUIKit"));
}
