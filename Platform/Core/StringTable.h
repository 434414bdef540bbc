#pragma once

#include <QHash>
#include <QString>

// Interface texts by key. Each deliverable ships its table as a JSON object
// of key -> text in the Qt resource ":/strings/<name>.json"; a translation
// may sit beside it as ":/strings/<name>_<locale>.json" (for example
// "TepoUIKit_de.json" or "TepoUIKit_de_AT.json") and overrides the base
// table key by key. A key that no table holds reads as the key itself, so a
// missing text shows up plainly instead of as an empty label.
//
// The running program's own table is "main" (the application and the share
// target each ship one); the frameworks' code that speaks through the
// program uses mainTable(), the interface kit uses named("TepoUIKit").
//
// Resources compiled into a static library are only linked when something
// refers to them: a library shipping a table calls Q_INIT_RESOURCE for its
// .qrc before the first look-up.
//
// Tables are read on first use and kept for the process; look-ups are
// safe from any thread.
class StringTable {
public:
    static const StringTable &mainTable();
    static const StringTable &named(const QString &name);

    // The text for `key`, or `key` itself when the table has none.
    QString text(const QString &key) const;
    bool contains(const QString &key) const { return m_texts.contains(key); }
    const QString &name() const { return m_name; }

    // Forgets every loaded table, so the next look-up reads the resources
    // again (after a test registers a resource, or the locale changes).
    static void reset();

    // Reads one table as it would be found now, without caching it.
    static StringTable load(const QString &name);

private:
    explicit StringTable(QString name) : m_name(std::move(name)) {}
    QString m_name;
    QHash<QString, QString> m_texts;
};
