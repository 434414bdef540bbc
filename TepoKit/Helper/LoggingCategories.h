#pragma once

#include <QLoggingCategory>

// One logging category per area of TepoKit, named "tepo.kit.<area>";
// QT_LOGGING_RULES turns each on or off.
Q_DECLARE_LOGGING_CATEGORY(lcHTMLReader)
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
Q_DECLARE_LOGGING_CATEGORY(lcModel)
Q_DECLARE_LOGGING_CATEGORY(lcViewModel)
