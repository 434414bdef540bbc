#include "TepoUIKit/Helper/TepoUIKitBundle.h"

#include <mutex>

// Outside any namespace, as the resource's generated initialiser is.
static void initTepoUIKitResources()
{
    Q_INIT_RESOURCE(TepoUIKitStrings);
    Q_INIT_RESOURCE(TepoUIKitImages);
}

void TepoUIKitBundle::registerResources()
{
    // A static library's resources are linked only when something names them.
    static std::once_flag once;
    std::call_once(once, [] { initTepoUIKitResources(); });
}

const StringTable &TepoUIKitBundle::strings()
{
    registerResources();
    return StringTable::named(QStringLiteral("TepoUIKit"));
}

QString TepoUIKitBundle::resourcePath(const QString &name)
{
    registerResources();
    return QStringLiteral(":/TepoUIKit/") + name;
}
