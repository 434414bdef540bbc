#pragma once

#include <QDateTime>
#include <QString>

// Relative dates in the short numeric style of the current locale: "2 hr. ago",
// "in 3 days", "1 wk. ago". The unit is the largest calendar unit (year, month,
// week, day, hour, minute, second) in which the two points differ. One ICU
// formatter serves the whole process; it is safe from any thread.
class RelativeDateFormatter {
public:
    static QString string(const QDateTime &date, const QDateTime &now);
};
