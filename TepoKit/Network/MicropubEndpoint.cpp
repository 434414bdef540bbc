#include "TepoKit/Network/MicropubEndpoint.h"

#include "Platform/Config.h"
#include "Platform/Core/UserDefaults.h"

namespace {

// The service's base address: the stored override of local runs and tests,
// else the built-in one.
QString serviceBaseURL()
{
    const std::optional<QString> stored = UserDefaults::appGroup().string(QStringLiteral("serviceBaseURL"));
    QString base = stored && !stored->isEmpty() ? *stored : QString::fromUtf8(Config::serviceBaseURL);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

} // namespace

MicropubEndpoint MicropubEndpoint::from(const UserSettings &userSettings)
{
    if (std::optional<UserSettings::MicropubInfo> info = userSettings.micropubInfo())
        return custom(std::move(*info));
    return micropub();
}

QString MicropubEndpoint::urlString() const
{
    return m_info ? m_info->urlString : serviceBaseURL() + QStringLiteral("/micropub");
}

QString MicropubEndpoint::token() const
{
    return m_info ? m_info->micropubToken : UserSettings::shared()->token();
}

std::optional<QUrl> MicropubEndpoint::credentialURL(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}
