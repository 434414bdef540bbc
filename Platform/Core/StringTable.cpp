/*
 * Loads texts from JSON resources and caches the tables by name. named() searches the cache under
 * the mutex and on a miss calls load(), which layers up to three files into one hash through
 * readInto(). text() takes no lock, because a table's hash no longer changes once it is loaded.
 * reset() destroys the cached tables, so references obtained earlier must not be used after it.
 */
#include "Platform/Core/StringTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <memory>

namespace {

QMutex &tablesMutex()
{
    static QMutex mutex;
    return mutex;
}

// Tables live for the process; references handed out stay valid until reset().
std::map<QString, std::unique_ptr<StringTable>> &tables()
{
    static std::map<QString, std::unique_ptr<StringTable>> all;
    return all;
}

// A table file's texts; a missing or malformed file, or a value that is not
// a string, adds nothing.
void readInto(const QString &path, QHash<QString, QString> &texts)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // insert() overwrites, so a file read later wins for the keys it has and leaves the others
        // as they were.
        if (it.value().isString())
            texts.insert(it.key(), it.value().toString());
    }
}

} // namespace

const StringTable &StringTable::mainTable()
{
    return named(QStringLiteral("main"));
}

const StringTable &StringTable::named(const QString &name)
{
    QMutexLocker locker(&tablesMutex());
    auto &all = tables();
    auto found = all.find(name);
    // Loading happens with the lock held, so two threads asking for the same new name read it
    // once. A name without files is cached too, as an empty table.
    if (found == all.end())
        found = all.emplace(name, std::make_unique<StringTable>(load(name))).first;
    return *found->second;
}

StringTable StringTable::load(const QString &name)
{
    StringTable table(name);
    const QString base = QStringLiteral(":/strings/") + name;
    readInto(base + QStringLiteral(".json"), table.m_texts);
    // The language first, then language and territory, each overriding.
    const QString locale = QLocale().name(); // "de_AT"
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    // For "de_AT" and the table "main" the files are main.json, main_de.json and main_de_AT.json,
    // in that order. The locale "C" has no underscore either, so it reads main.json alone.
    if (!language.isEmpty() && language != QLatin1String("C"))
        readInto(base + QLatin1Char('_') + language + QStringLiteral(".json"), table.m_texts);
    if (locale.contains(QLatin1Char('_')))
        readInto(base + QLatin1Char('_') + locale + QStringLiteral(".json"), table.m_texts);
    return table;
}

QString StringTable::text(const QString &key) const
{
    const auto found = m_texts.constFind(key);
    return found == m_texts.constEnd() ? key : *found;
}

void StringTable::reset()
{
    QMutexLocker locker(&tablesMutex());
    tables().clear();
}
