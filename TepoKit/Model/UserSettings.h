#pragma once

#include "Platform/Core/Keychain.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"
#include "TepoKit/Model/LoginInformation.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The account and posting settings that the application and the share
// target share. Plain settings live in the app-group defaults suite; the
// service token and the blog and Micropub credentials only in the keychain.
// Holds no state of its own and may be read from any thread. Every read of
// the defaults goes to the suite and sees the other program's writes; the
// keychain remembers its items for the process (see Keychain), so the other
// program's changes to them show at the next start.
class UserSettings {
public:
    struct WordpressInfo {
        QString urlString;
        QString username;
        QString password;
        bool operator==(const WordpressInfo &) const = default;
    };
    struct MicropubInfo {
        QString urlString;
        QString micropubToken;
        bool operator==(const MicropubInfo &) const = default;
    };

    // Posted on the settings' centre, with no object, when the muted-word
    // list changed.
    static QString blackListChanged() { return QStringLiteral("blackListChanged"); }

    // The process-wide settings: the app-group suite, the default centre and
    // the shared keychain.
    static const std::shared_ptr<UserSettings> &shared();

    // Both must outlive the settings. The keychain is always the shared one.
    explicit UserSettings(UserDefaults &userDefaults = UserDefaults::appGroup(),
                          NotificationCenter &notificationCenter = NotificationCenter::defaultCenter());

    // The service token; empty when nobody is signed in. A token that an
    // earlier version left in the defaults moves into the keychain on first
    // read. Writing never touches the defaults except to remove that copy;
    // the empty text removes the keychain item.
    QString token() const;
    void setToken(const QString &token);

    QString username() const;
    void setUsername(const QString &username);
    // The host of the user's blog; the service's host name when unset.
    QString defaultSite() const;
    void setDefaultSite(const QString &defaultSite);

    // The muted words. Writing stores and announces the list only when it
    // differs from the stored one.
    QStringList blacklist() const;
    void setBlacklist(const QStringList &blacklist);
    // The word is added as it is; the list is kept sorted by code points
    // without repeats. None does nothing.
    void addToBlacklist(const std::optional<QString> &word);
    // Removes every copy of the word at that position; out of range does nothing.
    void removeIndexFromBlacklist(int index);
    void removeWordFromBlacklist(const QString &word);

    // The id of the last read item of the home timeline; empty when unset.
    // Writing none removes the key.
    QString lastread_timeline() const;
    void setLastread_timeline(const std::optional<QString> &id);

    // Keychain items; writing none removes the item.
    std::optional<QString> wordPressUsername() const;
    void setWordPressUsername(const std::optional<QString> &value);
    std::optional<QString> wordPressUrlString() const;
    void setWordPressUrlString(const std::optional<QString> &value);
    std::optional<QString> wordPressPassword() const;
    void setWordPressPassword(const std::optional<QString> &value);
    std::optional<QString> micropubUrlString() const;
    void setMicropubUrlString(const std::optional<QString> &value);
    std::optional<QString> micropubToken() const;
    void setMicropubToken(const std::optional<QString> &value);

    // None unless every item of the record is stored.
    std::optional<WordpressInfo> wordpressInfo() const;
    std::optional<MicropubInfo> micropubInfo() const;
    // A record stores its texts as they are; none removes them.
    void setWordpressInfo(const std::optional<WordpressInfo> &info);
    void setMicropubInfo(const std::optional<MicropubInfo> &info);

    // Both the user name and the token are non-empty.
    bool loggedIn() const;
    void save(const LoginInformation &loginInformation);
    // Clears the token, the user name (the key stays, empty), the last-read
    // marker and the blog and Micropub credentials; keeps "defaultSite" and
    // the muted words.
    void logout();

    UserDefaults &userDefaults() const { return m_userDefaults; }
    NotificationCenter &notificationCenter() const { return m_notificationCenter; }

private:
    std::optional<QString> keychainValue(const QString &key) const;
    void setKeychainValue(const QString &key, const std::optional<QString> &value);

    UserDefaults &m_userDefaults;
    NotificationCenter &m_notificationCenter;
    Keychain &m_keychain;
};
