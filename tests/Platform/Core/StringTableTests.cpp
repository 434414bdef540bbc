/*
 * Checks text lookup in StringTable: the main table, named tables, and translations chosen by the
 * default locale. A lookup that finds no string gives back the key itself, whether the key, the
 * table or a readable table is missing. Both the default locale and the loaded tables are global
 * state, so tests set the locale before they fetch a table.
 */
#include "Platform/Core/StringTable.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Each case restores the default locale and forgets loaded tables.
class StringTableTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        StringTable::reset();
    }
};

} // namespace

TEST_F(StringTableTest, MainTableGivesTextsAndTheKeyWhenMissing)
{
    QLocale::setDefault(QLocale::c());
    const StringTable &table = StringTable::mainTable();
    EXPECT_EQ(table.text("LISTVIEWMODEL_FAVEBUTTON_TITLE"), "Favorite");
    EXPECT_EQ(table.text("NO_SUCH_KEY"), "NO_SUCH_KEY");
    // A value that is not a string counts as missing.
    EXPECT_EQ(table.text("NOT_A_TEXT"), "NOT_A_TEXT");
    EXPECT_FALSE(table.contains("NOT_A_TEXT"));
}

TEST_F(StringTableTest, TablesAreSeparateAndMissingOrBrokenTablesGiveKeys)
{
    QLocale::setDefault(QLocale::c());
    // Both tables have this key with different texts, so neither may answer for the other.
    EXPECT_EQ(StringTable::named("Kit").text("GREETING"), "Kit hello");
    EXPECT_EQ(StringTable::mainTable().text("GREETING"), "Hello");
    EXPECT_EQ(StringTable::named("Kit").text("LISTVIEWMODEL_FAVEBUTTON_TITLE"), "LISTVIEWMODEL_FAVEBUTTON_TITLE");
    EXPECT_EQ(StringTable::named("Absent").text("GREETING"), "GREETING");
    EXPECT_EQ(StringTable::named("Broken").text("GREETING"), "GREETING");
}

TEST_F(StringTableTest, TranslationsOverrideTheBaseKeyByKey)
{
    struct Case {
        const char *locale;
        const char *greeting;
        const char *onlyDe;
    };
    // de_AT has its own greeting but shares the ONLY_DE text with de_DE. For fr_FR the base
    // greeting is used, and ONLY_DE, which the base lacks, comes back as its key.
    const Case cases[] = {
        {"de_AT", "Servus", "nur de"},
        {"de_DE", "Hallo", "nur de"},
        {"fr_FR", "Kit hello", "ONLY_DE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Forgets the tables loaded under the previous case's locale; the reference is fetched
        // only after this.
        StringTable::reset();
        const StringTable &kit = StringTable::named("Kit");
        EXPECT_EQ(kit.text("GREETING"), c.greeting);
        EXPECT_EQ(kit.text("ONLY_DE"), c.onlyDe);
        EXPECT_EQ(kit.text("ONLY_BASE"), "base");
    }
}
