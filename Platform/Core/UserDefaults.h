#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// Stored settings by key, in a JSON file under the user's config folder, so
// texts, lists, numbers and booleans read back with the types they were
// written with. A suite is one file that several programs open; every read
// first picks up what another program wrote. Safe to use from any thread.
class UserDefaults {
public:
    // The suite file `<config>/tepo/<suiteName>.json`.
    explicit UserDefaults(const QString &suiteName);
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // The running program's own defaults, named after the application.
    static UserDefaults &standard();
    // The suite shared by the application and the share target.
    static UserDefaults &appGroup();

    // The stored value, or an invalid QVariant when the key is missing.
    QVariant value(const QString &key) const;
    // Typed reads: none when the key is missing or holds another type.
    std::optional<QString> string(const QString &key) const;
    std::optional<QStringList> stringArray(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<double> number(const QString &key) const;

    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);
    QStringList keys() const;
    QVariantMap dictionaryRepresentation() const;

    QString suiteName() const { return m_suiteName; }
    QString filePath() const;
    // The folder that holds every suite file.
    static QString folder();

private:
    std::unique_ptr<QSettings> open() const;
    QString m_suiteName;
    mutable QMutex m_mutex;
};
