/*
 * Chooses between the user's own endpoint and the service's, and supplies address and token from
 * the same choice, so one's token is not paired with the other's address.
 */
#include "TepoKit/Network/MicropubEndpoint.h"

#include "TepoKit/Network/ServiceAddress.h"

MicropubEndpoint MicropubEndpoint::from(const UserSettings &userSettings)
{
    if (std::optional<UserSettings::MicropubInfo> info = userSettings.micropubInfo())
        return custom(std::move(*info));
    return micropub();
}

QString MicropubEndpoint::urlString() const
{
    return m_info ? m_info->urlString : ServiceAddress::serviceBaseURL() + QStringLiteral("/micropub");
}

QString MicropubEndpoint::token() const
{
    // A configured token stays as it was when this object was made; the service token is looked up
    // again on each call.
    return m_info ? m_info->micropubToken : UserSettings::shared()->token();
}

std::optional<QUrl> MicropubEndpoint::credentialURL(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // QUrl gives the scheme in lower case, so "HTTPS" in the text passes too.
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}
