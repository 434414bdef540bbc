#include "Tepo/Helper/AppResources.h"

#include "Platform/Core/StringTable.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace, as the resource's generated initialiser is.
static void initTepoResources()
{
    Q_INIT_RESOURCE(TepoStrings);
    Q_INIT_RESOURCE(TepoImages);
    Q_INIT_RESOURCE(TepoBundle);
}

void AppResources::registerResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        initTepoResources();
        StringTable::reset();
    });
}
