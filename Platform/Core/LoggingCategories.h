#pragma once

#include <QLoggingCategory>
#include <QString>

// One logging category per area of the platform layer, named
// "tepo.platform.<area>"; QT_LOGGING_RULES turns each on or off.
Q_DECLARE_LOGGING_CATEGORY(lcPlatformCore)
Q_DECLARE_LOGGING_CATEGORY(lcPlatformMedia)
Q_DECLARE_LOGGING_CATEGORY(lcPlatformUI)

// Writes `line` and a line end to the standard output, for the console lines
// that people and scripts read in their exact text, unless `category` has
// its info messages turned off.
void writeConsoleLine(const QLoggingCategory &category, const QString &line);
