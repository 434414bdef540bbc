/*
 * Resolves the service's addresses, a stored setting winning over the built-in one, encodes values
 * into addresses and reads user names out of profile links. The host name has no override, so
 * username() compares with the built-in host even when the base URL points elsewhere.
 */
#include "TepoKit/Network/ServiceAddress.h"

#include "Platform/Config.h"
#include "TepoKit/Model/UserSettings.h"

#include <QStringList>

namespace {

// An absent setting and a stored empty text look the same to the callers: both mean the built-in
// address.
QString storedOverride(const QString &key)
{
    return UserSettings::shared()->userDefaults().string(key).value_or(QString());
}

} // namespace

QString ServiceAddress::serviceBaseURL()
{
    QString base = storedOverride(QStringLiteral("serviceBaseURL"));
    if (base.isEmpty())
        base = QString::fromUtf8(Config::serviceBaseURL);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString ServiceAddress::serviceHostName()
{
    return QString::fromUtf8(Config::serviceHostName);
}

QUrl ServiceAddress::discoverCategoriesURL()
{
    const QString stored = storedOverride(QStringLiteral("discoverCategoriesURL"));
    return QUrl(stored.isEmpty() ? QString::fromUtf8(Config::discoverCategoriesURL) : stored);
}

QString ServiceAddress::encodedComponent(const QString &value)
{
    // toPercentEncoding leaves "." as it is, so these two values need their own branch; "a.b"
    // passes through unchanged.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

void ServiceAddress::keepWireForm(URLRequest &request, const QString &address)
{
    if (address.contains(QLatin1String("%2E"), Qt::CaseInsensitive))
        request.wireURL = address.toUtf8();
}

std::optional<QString> username(const QUrl &from)
{
    if (!from.isValid() || from.host() != ServiceAddress::serviceHostName())
        return std::nullopt;
    // Decoded before the split, so "/a%2Fb" counts as two components and gives none.
    const QString path = from.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.size() != 1)
        return std::nullopt;
    return components.first();
}
