#pragma once

#include "Platform/Core/ObservableObjectPublisher.h"
#include "TepoKit/Model/UserSettings.h"

#include <QString>

#include <memory>

// Where new posts go: a WordPress blog or a Micropub endpoint, at most one
// of them on. Every change is stored at once: a service whose toggle is on
// and whose texts are all non-empty (spaces count) has its credentials
// stored; otherwise its stored credentials are removed. Texts are stored
// exactly as typed. When both services were stored, WordPress wins.
//
// Credentials go only to the keychain (through UserSettings). Without a
// keychain the model keeps working; one console line says that nothing was
// stored, never what.
//
// Main thread only.
class SettingsViewModel {
public:
    explicit SettingsViewModel(std::shared_ptr<UserSettings> userSettings);

    // Sent before each save, so a bound form refreshes after it.
    ObservableObjectPublisher objectWillChange;

    const std::shared_ptr<UserSettings> &userSettings() const { return m_userSettings; }

    bool isWordpressBlog() const { return m_isWordpressBlog; }
    QString wordpressURL() const { return m_wordpressURL; }
    QString wordpressUsername() const { return m_wordpressUsername; }
    QString wordpressPassword() const { return m_wordpressPassword; }
    bool isMicropubBlog() const { return m_isMicropubBlog; }
    QString micropubURL() const { return m_micropubURL; }
    QString micropubToken() const { return m_micropubToken; }

    // The form's writes: each runs its change rule, also when the value is
    // the old one. Turning one service on turns the other off.
    void setIsWordpressBlog(bool on);
    void setWordpressURL(const QString &text);
    void setWordpressUsername(const QString &text);
    void setWordpressPassword(const QString &text);
    void setIsMicropubBlog(bool on);
    void setMicropubURL(const QString &text);
    void setMicropubToken(const QString &text);

    // Announces the change, then writes both credential sets.
    void save();

private:
    void reportIfNotStored(const std::optional<UserSettings::WordpressInfo> &wordpress,
                           const std::optional<UserSettings::MicropubInfo> &micropub);

    std::shared_ptr<UserSettings> m_userSettings;
    bool m_isWordpressBlog = false;
    QString m_wordpressURL;
    QString m_wordpressUsername;
    QString m_wordpressPassword;
    bool m_isMicropubBlog = false;
    QString m_micropubURL;
    QString m_micropubToken;
    bool m_reportedNotStored = false;
};
