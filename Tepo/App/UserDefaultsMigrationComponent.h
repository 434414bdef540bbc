#pragma once

#include "Tepo/App/AppDelegateComponent/AppDelegateComponent.h"

#include <QString>

#include <functional>

class UserDefaults;

// Copies the program's own stored defaults once into the suite it shares
// with the share target, and records that with "DidMigrateToAppGroups" in
// the suite. A service token that an earlier version kept in the defaults
// goes to the keychain instead, and is removed from both stores.
class UserDefaultsMigrationComponent : public AppDelegateComponent {
public:
    static inline const QString didMigrateKey = QStringLiteral("DidMigrateToAppGroups");

    // `appGroup` opens the shared suite, or gives null when it cannot be opened.
    using SuiteOpener = std::function<UserDefaults *()>;

    explicit UserDefaultsMigrationComponent(UserDefaults &userDefaults, SuiteOpener appGroup = {});

    // Runs the migration and answers true whatever it did.
    bool didFinishLaunchingWithOptions(Application *application, const LaunchOptions &options) override;

    void migrateToAppGroup();

private:
    UserDefaults &m_userDefaults;
    SuiteOpener m_appGroup;
};
