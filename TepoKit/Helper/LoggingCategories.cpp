/*
 * Gives the header's declared logging categories their single definitions and their names.
 */
#include "TepoKit/Helper/LoggingCategories.h"

Q_LOGGING_CATEGORY(lcHTMLReader, "tepo.kit.htmlreader")
Q_LOGGING_CATEGORY(lcNetwork, "tepo.kit.network")
Q_LOGGING_CATEGORY(lcModel, "tepo.kit.model")
Q_LOGGING_CATEGORY(lcViewModel, "tepo.kit.viewmodel")
