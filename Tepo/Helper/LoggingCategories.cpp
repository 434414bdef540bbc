/*
 * Defines the application's logging categories; the start-up one passes only warnings and above by
 * default.
 */
#include "Tepo/Helper/LoggingCategories.h"

Q_LOGGING_CATEGORY(lcSettings, "tepo.app.settings")
Q_LOGGING_CATEGORY(lcStartup, "tepo.app.startup", QtWarningMsg)
