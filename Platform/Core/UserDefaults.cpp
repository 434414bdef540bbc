/*
 * Keeps settings in JSON suite files by giving QSettings a JSON format made of a read and a write
 * callback. Each access locks the instance's mutex, opens a fresh QSettings on the suite's path
 * and drops it afterwards; changes also prepare the file first and sync before the lock is
 * released. The typed reads build on value() and check the stored type instead of converting it.
 */
#include "Platform/Core/UserDefaults.h"

#include "Platform/Config.h"
#include "Platform/Core/PrivateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray data = device.readAll();
    // A blank file counts as a suite without settings, whereas malformed JSON or a top-level array
    // makes the read fail.
    if (data.trimmed().isEmpty())
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    map = document.object().toVariantMap();
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray data = QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Indented);
    // A short write is reported as a failure, so a truncated file does not pass for a saved one.
    return device.write(data) == data.size();
}

QSettings::Format jsonFormat()
{
    // Each registerFormat() call takes up another format slot, so the static registers once for
    // the whole process.
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

} // namespace

UserDefaults::UserDefaults(const QString &suiteName) : m_suiteName(suiteName)
{
    PrivateFile::makeFolder(folder());
}

std::unique_ptr<QSettings> UserDefaults::open() const
{
    // A QSettings object of its own for each call, on the calling thread: one
    // object shared across threads would also sync itself later on the thread
    // that created it, outside any lock. Opening reads the file again only
    // when it changed.
    return std::make_unique<QSettings>(filePath(), jsonFormat());
}

UserDefaults &UserDefaults::standard()
{
    // The name is read on the first call only: an application name set later does not change the
    // suite.
    static UserDefaults defaults(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("tepo")
                                                                               : QCoreApplication::applicationName());
    return defaults;
}

UserDefaults &UserDefaults::appGroup()
{
    static UserDefaults defaults(QString::fromUtf8(Config::appGroupSuiteName));
    return defaults;
}

QString UserDefaults::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tepo");
}

QString UserDefaults::filePath() const
{
    return folder() + QLatin1Char('/') + m_suiteName + QStringLiteral(".json");
}

QVariant UserDefaults::value(const QString &key) const
{
    // QMutex is not recursive here, so the typed reads leave the locking to this method.
    QMutexLocker lock(&m_mutex);
    return open()->value(key);
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> UserDefaults::stringArray(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant &element : v.toList()) {
        // One element of another type rejects the whole list: ["a", 1] gives none, not ["a"].
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

std::optional<bool> UserDefaults::boolean(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<double> UserDefaults::number(const QString &key) const
{
    const QVariant v = value(key);
    // Whole and fractional numbers can arrive as different QVariant types. Bool is left out, so a
    // stored true does not read as 1.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

void UserDefaults::set(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    // The settings hold account details: the file is the owner's alone.
    PrivateFile::prepare(filePath());
    const auto settings = open();
    settings->setValue(key, value);
    // Written out while the mutex is held, so the next open() on another thread finds the change.
    settings->sync();
}

void UserDefaults::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // The settings hold account details: the file is the owner's alone.
    PrivateFile::prepare(filePath());
    const auto settings = open();
    settings->remove(key);
    settings->sync();
}

QStringList UserDefaults::keys() const
{
    QMutexLocker lock(&m_mutex);
    return open()->allKeys();
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&m_mutex);
    const auto settings = open();
    QVariantMap map;
    for (const QString &key : settings->allKeys())
        map.insert(key, settings->value(key));
    return map;
}
