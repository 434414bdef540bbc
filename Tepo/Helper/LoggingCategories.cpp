#include "Tepo/Helper/LoggingCategories.h"

Q_LOGGING_CATEGORY(lcSettings, "tepo.app.settings")
