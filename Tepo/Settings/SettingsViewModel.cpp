/*
 * Loads the stored credentials into plain members and writes both services back on each setter
 * call. A setter changes its member, then save() works out from the toggles and texts what is to
 * be stored. Texts stay in memory while a service is off, so turning it on again stores them
 * again. A read-back after the write finds out whether storing worked.
 */
#include "Tepo/Settings/SettingsViewModel.h"

#include "Tepo/Helper/LoggingCategories.h"

#include <QDebug>

SettingsViewModel::SettingsViewModel(std::shared_ptr<UserSettings> userSettings)
    : m_userSettings(std::move(userSettings))
{
    // The toggles are not stored themselves: a service counts as on when it has stored
    // credentials, so one left on with an empty text opens as off. Members are set without save(),
    // so when both sets are stored, the Micropub one stays in storage until a later save() decides
    // about it.
    if (const auto wordpress = m_userSettings->wordpressInfo()) {
        m_isWordpressBlog = true;
        m_wordpressURL = wordpress->urlString;
        m_wordpressUsername = wordpress->username;
        m_wordpressPassword = wordpress->password;
    }
    if (const auto micropub = m_userSettings->micropubInfo()) {
        m_isMicropubBlog = true;
        m_micropubURL = micropub->urlString;
        m_micropubToken = micropub->micropubToken;
    }
    // Both stored: WordPress wins; the Micropub texts stay in the fields.
    if (m_isWordpressBlog)
        m_isMicropubBlog = false;
}

void SettingsViewModel::setIsWordpressBlog(bool on)
{
    m_isWordpressBlog = on;
    // The other flag is cleared before save() runs, so no save() sees both services on.
    if (on && m_isMicropubBlog) {
        m_isMicropubBlog = false;
        save();
    }
    save();
}

void SettingsViewModel::setIsMicropubBlog(bool on)
{
    m_isMicropubBlog = on;
    if (m_isMicropubBlog && m_isWordpressBlog) {
        m_isWordpressBlog = false;
        save();
    }
    save();
}

void SettingsViewModel::setWordpressURL(const QString &text)
{
    m_wordpressURL = text;
    save();
}

void SettingsViewModel::setWordpressUsername(const QString &text)
{
    m_wordpressUsername = text;
    save();
}

void SettingsViewModel::setWordpressPassword(const QString &text)
{
    m_wordpressPassword = text;
    save();
}

void SettingsViewModel::setMicropubURL(const QString &text)
{
    m_micropubURL = text;
    save();
}

void SettingsViewModel::setMicropubToken(const QString &text)
{
    m_micropubToken = text;
    save();
}

void SettingsViewModel::save()
{
    objectWillChange.send();
    std::optional<UserSettings::WordpressInfo> wordpress;
    // With a URL and a username but an empty password, `wordpress` stays empty and the stored set
    // is removed, while the two texts stay in their members. Clearing one field to retype it
    // therefore drops the stored set until the field has text again.
    if (m_isWordpressBlog && !m_wordpressURL.isEmpty() && !m_wordpressUsername.isEmpty() &&
        !m_wordpressPassword.isEmpty())
        wordpress = UserSettings::WordpressInfo{m_wordpressURL, m_wordpressUsername, m_wordpressPassword};
    m_userSettings->setWordpressInfo(wordpress);
    std::optional<UserSettings::MicropubInfo> micropub;
    if (m_isMicropubBlog && !m_micropubURL.isEmpty() && !m_micropubToken.isEmpty())
        micropub = UserSettings::MicropubInfo{m_micropubURL, m_micropubToken};
    m_userSettings->setMicropubInfo(micropub);
    reportIfNotStored(wordpress, micropub);
}

void SettingsViewModel::reportIfNotStored(const std::optional<UserSettings::WordpressInfo> &wordpress,
                                          const std::optional<UserSettings::MicropubInfo> &micropub)
{
    // When both sets are empty the save only removed credentials, so there is nothing to look for.
    if (m_reportedNotStored || (!wordpress && !micropub))
        return;
    // Read back: UserSettings reports no failure of its own.
    const bool stored = (!wordpress || m_userSettings->wordpressInfo() == wordpress) &&
                        (!micropub || m_userSettings->micropubInfo() == micropub);
    if (stored)
        return;
    // Set only on a failure, so successful saves keep being checked, and never reset, so one model
    // logs at most one line.
    m_reportedNotStored = true;
    qCWarning(lcSettings).noquote()
        << "Settings: the keychain is not available, so the posting credentials were not stored";
}
