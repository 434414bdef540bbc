#include "TepoKit/Model/RelativeDateFormatter.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

namespace {

// The wording checked below is the English one; the formatter takes the
// default locale when it is first used.
const bool englishLocale = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    return U_SUCCESS(status);
}();

} // namespace

TEST(RelativeDateFormatter, UsesTheLargestUnitInShortStyle)
{
    ASSERT_TRUE(englishLocale);
    const QDateTime now(QDate(2025, 6, 14), QTime(18, 0), Qt::LocalTime);
    struct Case {
        QDateTime date;
        const char *expected;
    };
    const Case cases[] = {
        {now, "in 0 sec."},
        {now.addSecs(-5), "5 sec. ago"},
        {now.addSecs(-90), "1 min. ago"},
        {now.addSecs(-59 * 60), "59 min. ago"},
        {now.addSecs(-2 * 3600 - 59), "2 hr. ago"},
        {now.addDays(-1), "1 day ago"},
        {now.addDays(-3), "3 days ago"},
        {now.addDays(-13), "1 wk. ago"},
        {now.addMonths(-1), "1 mo. ago"},
        {now.addMonths(-11).addDays(-20), "11 mo. ago"},
        {now.addYears(-2), "2 yr. ago"},
        {now.addSecs(3 * 3600), "in 3 hr."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RelativeDateFormatter::string(c.date, now), QString::fromUtf8(c.expected)) << c.expected;
    // A month boundary: 31 May to 1 June is one day, not a month.
    EXPECT_EQ(RelativeDateFormatter::string(QDateTime(QDate(2025, 5, 31), QTime(12, 0)),
                                            QDateTime(QDate(2025, 6, 1), QTime(12, 0))),
              QStringLiteral("1 day ago"));
    EXPECT_TRUE(RelativeDateFormatter::string(QDateTime(), now).isEmpty());
}
