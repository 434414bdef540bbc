/*
 * Checks the one-time copy of settings from the standard defaults into a suite at launch. The
 * component obtains the suite through a closure and prints one line per run, which tells a copy, a
 * repeated run and an unavailable suite apart. The token is handled separately: it must vanish
 * from both stores and be readable through UserSettings.
 */
#include "Platform/Core/UserDefaults.h"
#include "Tepo/App/UserDefaultsMigrationComponent.h"
#include "TepoKit/Model/UserSettings.h"

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A random suffix gives each call its own store, so values from earlier runs can't leak in.
QString uniqueName(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128);
}

// Expects true for each outcome, so even a migration that can't happen must not change the launch
// answer; the printed text carries the difference.
std::string migrate(UserDefaultsMigrationComponent &component)
{
    testing::internal::CaptureStdout();
    EXPECT_TRUE(component.didFinishLaunchingWithOptions(nullptr, std::nullopt));
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(UserDefaultsMigration, CopiesOnceAndMovesALegacyTokenIntoTheKeychain)
{
    UserDefaults standard(uniqueName("standard-"));
    UserDefaults suite(uniqueName("suite-"));
    standard.set("token", "LEGACY-TOKEN");
    standard.set("username", "mara");
    standard.set("blacklist", QStringList{"spoiler"});
    suite.set("username", "someone else");
    UserDefaultsMigrationComponent component(standard, [&suite] { return &suite; });

    EXPECT_EQ(migrate(component), "Successfully migrated defaults\n");
    // The suite already held "someone else", so the copy overwrites existing values.
    EXPECT_EQ(suite.string("username"), "mara");
    EXPECT_EQ(suite.stringArray("blacklist"), QStringList{"spoiler"});
    EXPECT_EQ(suite.boolean(UserDefaultsMigrationComponent::didMigrateKey), true);
    // The secret is in no settings file, only in the keychain.
    EXPECT_FALSE(suite.value("token").isValid());
    EXPECT_FALSE(standard.value("token").isValid());
    EXPECT_EQ(UserSettings(suite).token(), "LEGACY-TOKEN");
    // QFile reports the owner's rights and the current user's as separate flags, so both pairs are
    // listed; group and others get nothing.
    EXPECT_EQ(QFile::permissions(suite.filePath()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // Added after the marker was set, so a second run must leave it out of the suite.
    standard.set("later", "key");
    EXPECT_EQ(migrate(component), "No need to migrate defaults\n");
    EXPECT_FALSE(suite.value("later").isValid());
    UserSettings(suite).setToken(QString());
}

TEST(UserDefaultsMigration, ASuiteThatCannotBeOpenedCopiesNothingAndWritesNoMarker)
{
    UserDefaults standard(uniqueName("standard-"));
    standard.set("username", "mara");
    UserDefaultsMigrationComponent component(standard, [] { return nullptr; });
    EXPECT_EQ(migrate(component), "Unable to create NSUserDefaults with given app group\n");
    EXPECT_EQ(standard.string("username"), "mara");
}
