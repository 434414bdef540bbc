#include "TepoKit/Model/RelativeDateFormatter.h"

#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

const icu::RelativeDateTimeFormatter *formatter()
{
    static const std::unique_ptr<icu::RelativeDateTimeFormatter> shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RelativeDateTimeFormatter>(
            icu::Locale::getDefault(), nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return shared.get();
}

struct Difference {
    double value;
    URelativeDateTimeUnit unit;
};

// The calendar difference from `from` to the later `to`, in its largest non-zero unit.
Difference largestUnit(const QDateTime &from, const QDateTime &to)
{
    QDateTime cursor = from;
    int years = to.date().year() - cursor.date().year();
    if (years > 0 && cursor.addYears(years) > to)
        --years;
    if (years > 0)
        return {double(years), UDAT_REL_UNIT_YEAR};
    int months = (to.date().year() - cursor.date().year()) * 12 + to.date().month() - cursor.date().month();
    if (months > 0 && cursor.addMonths(months) > to)
        --months;
    if (months > 0)
        return {double(months), UDAT_REL_UNIT_MONTH};
    qint64 days = cursor.date().daysTo(to.date());
    if (days > 0 && cursor.addDays(days) > to)
        --days;
    if (days >= 7)
        return {double(days / 7), UDAT_REL_UNIT_WEEK};
    if (days > 0)
        return {double(days), UDAT_REL_UNIT_DAY};
    const qint64 seconds = cursor.secsTo(to);
    if (seconds >= 3600)
        return {double(seconds / 3600), UDAT_REL_UNIT_HOUR};
    if (seconds >= 60)
        return {double(seconds / 60), UDAT_REL_UNIT_MINUTE};
    return {double(seconds), UDAT_REL_UNIT_SECOND};
}

} // namespace

QString RelativeDateFormatter::string(const QDateTime &date, const QDateTime &now)
{
    const icu::RelativeDateTimeFormatter *shared = formatter();
    if (!shared || !date.isValid() || !now.isValid())
        return QString();
    // Calendar units count in the local time zone. The zone object is looked
    // up once: converting through it reads no system files, where local-time
    // conversions would look at the zone file on every call.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime localDate = date.toTimeZone(zone);
    const QDateTime localNow = now.toTimeZone(zone);
    const bool past = localDate < localNow;
    const Difference difference = past ? largestUnit(localDate, localNow) : largestUnit(localNow, localDate);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    shared->formatNumeric(past ? -difference.value : difference.value, difference.unit, text, status);
    if (U_FAILURE(status))
        return QString();
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}
