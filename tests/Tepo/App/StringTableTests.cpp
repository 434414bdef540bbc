#include "Platform/Core/StringTable.h"
#include "Tepo/Helper/AppResources.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Every key a folder's code looks up: the quoted upper-case names made of
// words joined by underscores ("TABBARVIEWCONTROLLER_TABTILE_TIMELINE").
QSet<QString> keysUsedIn(const QStringList &folders)
{
    static const QRegularExpression key(QStringLiteral("\"([A-Z][A-Z0-9]*(?:_[A-Z0-9]+){2,}|[A-Z]+(?:-[A-Z]+){3,})\""));
    QSet<QString> keys;
    for (const QString &folder : folders) {
        QDirIterator it(QStringLiteral(TEPO_SOURCE_DIR "/") + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &match : key.globalMatch(text))
                keys.insert(match.captured(1));
        }
    }
    return keys;
}

std::string missing(const StringTable &table, const QSet<QString> &keys)
{
    QStringList absent;
    for (const QString &key : keys) {
        if (!table.contains(key))
            absent << key;
    }
    absent.sort();
    return absent.join(QLatin1Char(' ')).toStdString();
}

} // namespace

// TepoKit speaks through the running program's table, so the application's
// own table must hold TepoKit's keys as well as its own.
TEST(StringTables, EveryKeyTheCodeLooksUpHasAText)
{
    AppResources::registerResources();
    TepoUIKitBundle::registerResources();
    EXPECT_EQ(missing(StringTable::mainTable(), keysUsedIn({"Tepo", "TepoKit"})), "");
    EXPECT_EQ(missing(StringTable::named("TepoUIKit"), keysUsedIn({"TepoUIKit"})), "");
}
