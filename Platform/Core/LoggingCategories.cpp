/*
 * Defines the platform's logging categories and writes UTF-8 console lines.
 */
#include "Platform/Core/LoggingCategories.h"

#include <cstdio>

Q_LOGGING_CATEGORY(lcPlatformCore, "tepo.platform.core")
Q_LOGGING_CATEGORY(lcPlatformMedia, "tepo.platform.media")
Q_LOGGING_CATEGORY(lcPlatformUI, "tepo.platform.ui")

void writeConsoleLine(const QLoggingCategory &category, const QString &line)
{
    if (!category.isInfoEnabled())
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Output to a pipe is normally buffered in blocks; flushing lets a reader see each line at
    // once.
    std::fflush(stdout);
}
