#pragma once

#include "TepoKit/Model/UserSettings.h"

#include <QString>
#include <QUrl>

#include <optional>

// Where a Micropub post or upload goes: an endpoint the user configured with
// its own token, or the service's own endpoint signed with the service token.
class MicropubEndpoint {
public:
    static MicropubEndpoint custom(UserSettings::MicropubInfo info) { return MicropubEndpoint(std::move(info)); }
    static MicropubEndpoint micropub() { return MicropubEndpoint(std::nullopt); }
    // The configured endpoint when the settings hold one, else the service's.
    static MicropubEndpoint from(const UserSettings &userSettings);

    bool isCustom() const { return m_info.has_value(); }
    const std::optional<UserSettings::MicropubInfo> &info() const { return m_info; }

    // The configured address, or the service's base address and "/micropub".
    QString urlString() const;
    // The configured token, or the service token stored at the moment of the call.
    QString token() const;

    // The address as a URL the token may be sent to: an absolute http or
    // https address with a host. None for anything else, which callers report
    // as `micropubURLError` before sending anything.
    static std::optional<QUrl> credentialURL(const QString &text);

private:
    explicit MicropubEndpoint(std::optional<UserSettings::MicropubInfo> info) : m_info(std::move(info)) {}
    std::optional<UserSettings::MicropubInfo> m_info;
};
