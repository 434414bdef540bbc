#include "TepoKit/Model/RelativeDateFormatter.h"

#include <QHash>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <memory>
#include <utility>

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
    qint64 value;
    URelativeDateTimeUnit unit;
};

// Wall-clock fields compared in order: a later one is the greater.
bool earlierInMonth(const QDateTime &a, const QDateTime &b)
{
    return std::pair(a.date().day(), a.time()) < std::pair(b.date().day(), b.time());
}

// The calendar difference from `from` to the later `to` (both in local
// time), in its largest non-zero unit.
Difference largestUnit(const QDateTime &from, const QDateTime &to)
{
    const QDate fromDate = from.date(), toDate = to.date();
    qint64 months = qint64(toDate.year() - fromDate.year()) * 12 + toDate.month() - fromDate.month();
    if (months > 0 && earlierInMonth(to, from))
        --months;
    if (months >= 12)
        return {months / 12, UDAT_REL_UNIT_YEAR};
    if (months > 0)
        return {months, UDAT_REL_UNIT_MONTH};
    qint64 days = fromDate.daysTo(toDate);
    if (days > 0 && to.time() < from.time())
        --days;
    if (days >= 7)
        return {days / 7, UDAT_REL_UNIT_WEEK};
    if (days > 0)
        return {days, UDAT_REL_UNIT_DAY};
    const qint64 seconds = from.secsTo(to);
    if (seconds >= 3600)
        return {seconds / 3600, UDAT_REL_UNIT_HOUR};
    if (seconds >= 60)
        return {seconds / 60, UDAT_REL_UNIT_MINUTE};
    return {seconds, UDAT_REL_UNIT_SECOND};
}

QString format(const icu::RelativeDateTimeFormatter &formatter, const Difference &difference, bool past)
{
    // Timelines repeat a few wordings ("2 hr. ago") many times; each thread
    // keeps the ones it made.
    thread_local QHash<quint64, QString> made;
    const quint64 key = (quint64(difference.value) << 8) | (quint64(difference.unit) << 1) | (past ? 1 : 0);
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    const double offset = double(difference.value);
    formatter.formatNumeric(past ? -offset : offset, difference.unit, text, status);
    if (U_FAILURE(status))
        return QString();
    QString result(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
    if (made.size() < 4096)
        made.insert(key, result);
    return result;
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
    return format(*shared, difference, past);
}
