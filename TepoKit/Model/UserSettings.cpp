/*
 * Keeps account settings in two stores: plain values in the user defaults, secrets in the
 * keychain. Each getter reads its store anew, and the combined records are assembled from single
 * items on request. The service token is the one value that may be found in both places, and
 * reading it can move it from the defaults to the keychain. Changes to the muted words all pass
 * through one setter, which stores the list and then posts the notification.
 */
#include "TepoKit/Model/UserSettings.h"

#include "Platform/Config.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// These texts are the names under which values are stored. Changing one makes the value already
// saved under the old name unreachable.
const QString tokenKey = QStringLiteral("token");
const QString usernameKey = QStringLiteral("username");
const QString defaultSiteKey = QStringLiteral("defaultSite");
const QString blacklistKey = QStringLiteral("blacklist");
const QString lastReadKey = QStringLiteral("lastread_timeline");
const QString wordPressUsernameKey = QStringLiteral("wordPressUsername");
const QString wordPressUrlStringKey = QStringLiteral("wordPressUrlString");
const QString wordPressPasswordKey = QStringLiteral("wordPressPassword");
const QString micropubUrlStringKey = QStringLiteral("micropubUrlString");
const QString micropubTokenKey = QStringLiteral("micropubToken");

// Distinct words in ascending order of their code points (QString's own
// order compares UTF-16 units, which puts some emoji before other letters).
QStringList sortedWithoutRepeats(const QStringList &words)
{
    // The set drops repeats and sorts by char32_t. For example, U+FF21 comes before U+1F600 here,
    // but after it in UTF-16 order, because the emoji starts with the unit D83D.
    std::set<std::u32string> unique;
    for (const QString &word : words)
        unique.insert(word.toStdU32String());
    QStringList sorted;
    sorted.reserve(int(unique.size()));
    for (const std::u32string &word : unique)
        sorted.append(QString::fromStdU32String(word));
    return sorted;
}

} // namespace

const std::shared_ptr<UserSettings> &UserSettings::shared()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const std::shared_ptr<UserSettings> settings = std::make_shared<UserSettings>();
    return settings;
}

UserSettings::UserSettings(UserDefaults &userDefaults, NotificationCenter &notificationCenter)
    : m_userDefaults(userDefaults), m_notificationCenter(notificationCenter), m_keychain(Keychain::shared())
{}

std::optional<QString> UserSettings::keychainValue(const QString &key) const
{
    return m_keychain.get(key);
}

// The common path for every secret: a value is written and none removes the item. Nothing is
// returned, so a caller can't tell from the call whether it worked.
void UserSettings::setKeychainValue(const QString &key, const std::optional<QString> &value)
{
    // Failures are kept in the keychain's lastError for the interface.
    if (value)
        m_keychain.set(key, *value);
    else
        m_keychain.remove(key);
}

// The keychain wins over the defaults. Although const, this method can write to both stores,
// because it moves or removes an old copy as it reads.
QString UserSettings::token() const
{
    if (std::optional<QString> stored = keychainValue(tokenKey)) {
        // A copy left in the defaults would sit there in the clear.
        if (m_userDefaults.value(tokenKey).isValid())
            m_userDefaults.remove(tokenKey);
        return *stored;
    }
    const std::optional<QString> legacy = m_userDefaults.string(tokenKey);
    if (legacy && !legacy->isEmpty()) {
        // The copy in the defaults goes only once the keychain holds it, so
        // a failed move is tried again on the next read.
        if (m_keychain.set(tokenKey, *legacy))
            m_userDefaults.remove(tokenKey);
        // Returned even if the keychain refused it, so the user stays signed in while the move is
        // still pending.
        return *legacy;
    }
    // What is left here is an entry that is empty or not readable as text; it is of no use as a
    // token and is dropped.
    if (m_userDefaults.value(tokenKey).isValid())
        m_userDefaults.remove(tokenKey);
    return QString();
}

void UserSettings::setToken(const QString &token)
{
    // The empty text has to become none here, since setKeychainValue() would otherwise store it as
    // a value.
    setKeychainValue(tokenKey, token.isEmpty() ? std::nullopt : std::optional<QString>(token));
    // Without this, signing out could be undone: token() would find no keychain item, take the old
    // copy from the defaults and move it back into the keychain.
    if (m_userDefaults.value(tokenKey).isValid())
        m_userDefaults.remove(tokenKey);
}

QString UserSettings::username() const
{
    return m_userDefaults.string(usernameKey).value_or(QString());
}

void UserSettings::setUsername(const QString &username)
{
    m_userDefaults.set(usernameKey, username);
}

QString UserSettings::defaultSite() const
{
    // The host name steps in only when the defaults give no text at all; an empty text that they
    // do return is passed on as it is.
    return m_userDefaults.string(defaultSiteKey).value_or(QString::fromUtf8(Config::serviceHostName));
}

void UserSettings::setDefaultSite(const QString &defaultSite)
{
    m_userDefaults.set(defaultSiteKey, defaultSite);
}

QStringList UserSettings::blacklist() const
{
    return m_userDefaults.stringArray(blacklistKey).value_or(QStringList());
}

void UserSettings::setBlacklist(const QStringList &blacklist)
{
    // The comparison is sensitive to order, so the same words in another order count as a change
    // and are announced.
    if (blacklist == this->blacklist())
        return;
    // Stored before the post, so an observer that calls blacklist() in response gets the new list.
    m_userDefaults.set(blacklistKey, blacklist);
    m_notificationCenter.post(blackListChanged());
}

void UserSettings::addToBlacklist(const std::optional<QString> &word)
{
    if (!word)
        return;
    // With "a" and "c" stored, adding "b" gives "a", "b", "c". Adding "c" gives the same list
    // again, and setBlacklist() then neither writes nor posts.
    setBlacklist(sortedWithoutRepeats(blacklist() << *word));
}

void UserSettings::removeIndexFromBlacklist(int index)
{
    const QStringList stored = blacklist();
    if (index < 0 || index >= stored.size())
        return;
    // The reference points into stored, which stays untouched; the removal works on the copy. For
    // "b", "a", "b" and index 0, only "a" remains.
    const QString &word = stored.at(index);
    QStringList rest = stored;
    rest.removeAll(word);
    setBlacklist(sortedWithoutRepeats(rest));
}

void UserSettings::removeWordFromBlacklist(const QString &word)
{
    // The index is looked up in one read of the list and used on a second read. An unknown word
    // gives -1 and changes nothing.
    const int index = int(blacklist().indexOf(word));
    if (index >= 0)
        removeIndexFromBlacklist(index);
}

QString UserSettings::lastread_timeline() const
{
    return m_userDefaults.string(lastReadKey).value_or(QString());
}

void UserSettings::setLastread_timeline(const std::optional<QString> &id)
{
    if (id)
        m_userDefaults.set(lastReadKey, *id);
    else
        m_userDefaults.remove(lastReadKey);
}

// This and the following credential accessors pass values through unchanged. Unlike setToken(), an
// empty text is handed to the keychain as a value and does not remove the item.
std::optional<QString> UserSettings::wordPressUsername() const
{
    return keychainValue(wordPressUsernameKey);
}
void UserSettings::setWordPressUsername(const std::optional<QString> &value)
{
    setKeychainValue(wordPressUsernameKey, value);
}
std::optional<QString> UserSettings::wordPressUrlString() const
{
    return keychainValue(wordPressUrlStringKey);
}
void UserSettings::setWordPressUrlString(const std::optional<QString> &value)
{
    setKeychainValue(wordPressUrlStringKey, value);
}
std::optional<QString> UserSettings::wordPressPassword() const
{
    return keychainValue(wordPressPasswordKey);
}
void UserSettings::setWordPressPassword(const std::optional<QString> &value)
{
    setKeychainValue(wordPressPasswordKey, value);
}
std::optional<QString> UserSettings::micropubUrlString() const
{
    return keychainValue(micropubUrlStringKey);
}
void UserSettings::setMicropubUrlString(const std::optional<QString> &value)
{
    setKeychainValue(micropubUrlStringKey, value);
}
std::optional<QString> UserSettings::micropubToken() const
{
    return keychainValue(micropubTokenKey);
}
void UserSettings::setMicropubToken(const std::optional<QString> &value)
{
    setKeychainValue(micropubTokenKey, value);
}

// Stops at the first missing item, so without a user name the other two are not read from the
// keychain.
std::optional<UserSettings::WordpressInfo> UserSettings::wordpressInfo() const
{
    const std::optional<QString> username = wordPressUsername();
    if (!username)
        return std::nullopt;
    const std::optional<QString> urlString = wordPressUrlString();
    if (!urlString)
        return std::nullopt;
    const std::optional<QString> password = wordPressPassword();
    if (!password)
        return std::nullopt;
    return WordpressInfo{*urlString, *username, *password};
}

std::optional<UserSettings::MicropubInfo> UserSettings::micropubInfo() const
{
    const std::optional<QString> urlString = micropubUrlString();
    if (!urlString)
        return std::nullopt;
    const std::optional<QString> token = micropubToken();
    if (!token)
        return std::nullopt;
    return MicropubInfo{*urlString, *token};
}

void UserSettings::setWordpressInfo(const std::optional<WordpressInfo> &info)
{
    // The items are written one by one. Starting from an empty keychain, the user name goes in
    // last, so wordpressInfo() gives none until the record is complete. When clearing, removing
    // the password is already enough to make it give none.
    setWordPressPassword(info ? std::optional<QString>(info->password) : std::nullopt);
    setWordPressUrlString(info ? std::optional<QString>(info->urlString) : std::nullopt);
    setWordPressUsername(info ? std::optional<QString>(info->username) : std::nullopt);
}

void UserSettings::setMicropubInfo(const std::optional<MicropubInfo> &info)
{
    // The address is written last and removed first, so when a record is first stored or is
    // cleared, an address that is present has its token beside it.
    if (info) {
        setMicropubToken(info->micropubToken);
        setMicropubUrlString(info->urlString);
    } else {
        setMicropubUrlString(std::nullopt);
        setMicropubToken(std::nullopt);
    }
}

bool UserSettings::loggedIn() const
{
    // The cheaper check in the defaults comes first; without a user name the keychain is not read
    // and no old token is moved.
    if (username().isEmpty())
        return false;
    return !token().isEmpty();
}

void UserSettings::save(const LoginInformation &loginInformation)
{
    // Three independent writes, not a transaction. An empty token in the record removes the stored
    // one.
    setUsername(loginInformation.username);
    setToken(loginInformation.token);
    setDefaultSite(loginInformation.defaultSite);
}

void UserSettings::logout()
{
    // loggedIn() needs both the token and the user name, so it turns false as soon as either of
    // the first two steps has taken effect.
    setToken(QString());
    setUsername(QString());
    setLastread_timeline(std::nullopt);
    setWordPressPassword(std::nullopt);
    setWordPressUrlString(std::nullopt);
    setWordPressUsername(std::nullopt);
    setMicropubUrlString(std::nullopt);
    setMicropubToken(std::nullopt);
}
