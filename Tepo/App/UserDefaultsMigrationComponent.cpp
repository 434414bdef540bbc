/*
 * Moves stored defaults into the shared suite at launch. A flag in the suite, written after the
 * whole copy, makes later runs stop early; a run cut short before that point starts over next time
 * and overwrites what it had copied.
 */
#include "Tepo/App/UserDefaultsMigrationComponent.h"

#include "Platform/Config.h"
#include "Platform/Core/UserDefaults.h"
#include "TepoKit/Model/UserSettings.h"

#include <cstdio>

namespace {

void printLine(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// With no suite name configured there is no group to open; the migration then prints a message and
// copies nothing.
UserDefaults *openAppGroup()
{
    if (QString::fromUtf8(Config::appGroupSuiteName).isEmpty())
        return nullptr;
    return &UserDefaults::appGroup();
}

} // namespace

UserDefaultsMigrationComponent::UserDefaultsMigrationComponent(UserDefaults &userDefaults, SuiteOpener appGroup)
    : m_userDefaults(userDefaults), m_appGroup(appGroup ? std::move(appGroup) : SuiteOpener(openAppGroup))
{}

bool UserDefaultsMigrationComponent::didFinishLaunchingWithOptions(Application *, const LaunchOptions &)
{
    migrateToAppGroup();
    return true;
}

void UserDefaultsMigrationComponent::migrateToAppGroup()
{
    UserDefaults *suite = m_appGroup();
    if (!suite) {
        printLine("Unable to create NSUserDefaults with given app group");
        return;
    }
    if (suite->boolean(didMigrateKey).value_or(false)) {
        printLine("No need to migrate defaults");
        return;
    }
    // A copy of the entries, so removing keys from the store inside the loop does not disturb the
    // iteration.
    const QVariantMap representation = m_userDefaults.dictionaryRepresentation();
    for (auto it = representation.constBegin(); it != representation.constEnd(); ++it) {
        if (it.key() == QLatin1String("token")) {
            // A secret never lands in a settings file: straight to the keychain.
            const QString token = it.value().toString();
            // An empty token is not stored, yet its key is still removed from both stores.
            if (!token.isEmpty()) {
                UserSettings settings(*suite);
                settings.setToken(token);
            }
            m_userDefaults.remove(it.key());
            suite->remove(it.key());
            continue;
        }
        suite->set(it.key(), it.value());
    }
    suite->set(didMigrateKey, true);
    printLine("Successfully migrated defaults");
}
