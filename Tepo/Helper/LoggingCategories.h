#pragma once

#include <QLoggingCategory>

// One logging category per area of the application, named "tepo.app.<area>";
// QT_LOGGING_RULES turns each on or off.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
