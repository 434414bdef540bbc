#pragma once

#include <QLoggingCategory>

// One logging category per area of the application, named "tepo.app.<area>";
// QT_LOGGING_RULES turns each on or off.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
// "tepo.app.startup": milestones of a start, off unless QT_LOGGING_RULES
// turns on its info level ("tepo.app.startup.info=true"); the start-up
// benchmark waits on them.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
