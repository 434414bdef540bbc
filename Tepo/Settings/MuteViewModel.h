#pragma once

#include "Platform/Core/ObservableObjectPublisher.h"
#include "TepoKit/Model/UserSettings.h"

#include <memory>

// The muted words, edited in place: the list lives only in the settings
// (read anew on every refresh), and each edit is announced before it is
// stored. Main thread only.
class MuteViewModel {
public:
    explicit MuteViewModel(std::shared_ptr<UserSettings> userSettings) : m_userSettings(std::move(userSettings)) {}

    ObservableObjectPublisher objectWillChange;
    const std::shared_ptr<UserSettings> &userSettings() const { return m_userSettings; }

private:
    std::shared_ptr<UserSettings> m_userSettings;
};
