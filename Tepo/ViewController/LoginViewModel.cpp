/*
 * Turns one line of text into a sign-in request and keeps the state that the screen shows. Text
 * with an "@" asks the service to mail a link, while other text is checked as a token and, if
 * accepted, stored in the user settings. Both paths set the loading flag, build a resource, and
 * either report bad input at once or hand the resource to the client and finish in its completion
 * handler. State changes go through setters that announce before they write, apart from the
 * pending-mail flag.
 */
#include "Tepo/ViewController/LoginViewModel.h"

#include "Platform/Core/StringTable.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/Client.h"
#include "TepoKit/Network/ServiceAddress.h"

#include <QJsonObject>

namespace {

QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

// StrictMode makes QUrl reject a malformed address instead of repairing it. The two resource
// builders rely on this when they test isValid().
URLRequest postRequest(const QString &address, const QString &token)
{
    return ResourceSupport::makeRequest(QUrl(address, QUrl::StrictMode), HttpMethod::post(),
                                        HttpAuthoriztation::plain(token));
}

} // namespace

LoginViewModel::LoginViewModel(std::shared_ptr<UserSettings> userSettings, std::shared_ptr<Client> client)
    : m_userSettings(std::move(userSettings)), m_client(std::move(client))
{}

void LoginViewModel::setDidRequest(bool didRequest)
{
    Q_EMIT objectWillChange();
    m_didRequest = didRequest;
}

void LoginViewModel::setIsLoading(bool isLoading)
{
    Q_EMIT objectWillChange();
    m_isLoading = isLoading;
}

// The two nested setters announce as well, so one edit emits objectWillChange three times.
// Clearing the request flag is what enables the button again after an answer.
void LoginViewModel::setLoginString(const QString &loginString)
{
    Q_EMIT objectWillChange();
    m_loginString = loginString;
    setInfoMessage(std::nullopt);
    setDidRequest(false);
}

void LoginViewModel::setInfoMessage(const std::optional<QString> &infoMessage)
{
    Q_EMIT objectWillChange();
    m_infoMessage = infoMessage;
}

// Uses the same "@" test as login(), so the title matches the request that a click sends. Change
// both together.
QString LoginViewModel::loginButtonTitle() const
{
    return m_loginString.contains(QLatin1Char('@')) ? text("LOGINVIEWMODEL_LOGINTYPE_MAIL")
                                                    : text("LOGINVIEWMODEL_LOGINTYPE_TOKEN");
}

bool LoginViewModel::loginButtonEnabled() const
{
    return !m_loginString.isEmpty() && !m_isLoading && !m_didRequest;
}

void LoginViewModel::login()
{
    if (m_loginString.contains(QLatin1Char('@')))
        loginWithMail();
    else
        loginWithToken(m_loginString);
}

QString LoginViewModel::encodedQueryValue(const QString &value)
{
    return QString::fromLatin1(value.toUtf8().toPercentEncoding(QByteArrayLiteral(".-_@"), QByteArrayLiteral("~")));
}

std::optional<Resource<Empty>> LoginViewModel::signInResource() const
{
    QString email = m_loginString;
    email.remove(QLatin1Char(' '));
    const QString address = ServiceAddress::serviceBaseURL() + QStringLiteral("/account/signin?email=") +
                            encodedQueryValue(email) + QStringLiteral("&app_name=Tepo&redirect_url=tepo://");
    URLRequest request = postRequest(address, m_userSettings->token());
    // A relative address counts as valid for QUrl, so the scheme is tested too. An empty base URL
    // would otherwise let "/account/signin" through.
    if (!request.url.isValid() || request.url.scheme().isEmpty())
        return std::nullopt;
    return Resource<Empty>(std::move(request), [](const QByteArray &) { return Result<Empty>::success(Empty()); });
}

std::optional<Resource<LoginInformation>> LoginViewModel::verifyResource(const QString &token) const
{
    const QString address =
        ServiceAddress::serviceBaseURL() + QStringLiteral("/account/verify?token=") + encodedQueryValue(token);
    // Two tokens are in play: the one being verified travels in the query, while the request is
    // authorised with the one currently in the user settings.
    URLRequest request = postRequest(address, m_userSettings->token());
    if (!request.url.isValid() || request.url.scheme().isEmpty())
        return std::nullopt;
    return Resource<LoginInformation>(std::move(request), [](const QByteArray &body) {
        // Stays empty when the body is not JSON or is not an object, as with "[]". That case and
        // the one below are then paired with the cannotParse error.
        std::optional<LoginInformation> information;
        if (std::optional<QJsonValue> json = JSONReader::topLevel(body); json && json->isObject())
            information = LoginInformation::fromJSON(json->toObject());
        // An answer naming no token or no user signs nobody in.
        if (information && (information->token.isEmpty() || information->username.isEmpty()))
            information.reset();
        return Result<LoginInformation>(std::move(information), NetworkingError::cannotParse());
    });
}

// Undoes the loading state that the callers set before building their resource. With both flags
// down the button is enabled again, so the same text can be retried without an edit.
void LoginViewModel::badInput()
{
    setInfoMessage(text("UIVIEWCONTROLLERLOADING_INVALIDINPUT_TEXT"));
    setIsLoading(false);
    setDidRequest(false);
}

void LoginViewModel::loginWithMail()
{
    setIsLoading(true);
    const std::optional<Resource<Empty>> resource = signInResource();
    if (!resource) {
        badInput();
        return;
    }
    auto self = shared_from_this();
    // The strong capture keeps the model alive until the client lets go of the handler, unlike the
    // weak one in loginWithToken(). It needs the model to be owned by a shared_ptr.
    m_client->load(*resource, [self](Result<Empty>) {
        self->setIsLoading(false);
        self->setDidRequest(true);
        // This flag has no announcing setter. The setInfoMessage() call after it emits the signal
        // that gets observers to look again.
        self->m_mailSignInPending = true;
        self->setInfoMessage(text("LOGINVIEWCONTROLLER_INFOLABEL_TEXT"));
    });
}

void LoginViewModel::loginWithToken(const QString &token)
{
    setIsLoading(true);
    const std::optional<Resource<LoginInformation>> resource = verifyResource(token);
    if (!resource) {
        badInput();
        return;
    }
    std::weak_ptr<LoginViewModel> weak = weak_from_this();
    // If the model is gone when the answer arrives, the answer is dropped: no account is stored
    // and didLogin does not run.
    m_client->load(*resource, [weak](Result<LoginInformation> result) {
        auto self = weak.lock();
        if (!self)
            return;
        self->setIsLoading(false);
        self->setDidRequest(true);
        const std::optional<LoginInformation> information = result.optionalValue();
        if (!information) {
            // The request flag stays set here, so the button remains disabled until the text
            // changes. The same rejected token is not sent again by another click.
            self->setInfoMessage(text("UIVIEWCONTROLLERLOADING_INVALIDINPUT_TEXT"));
            return;
        }
        // The account is saved before didLogin runs, so the callback can already read it from the
        // settings. The text is cleared last, which also resets the message and the request flag.
        self->m_userSettings->save(*information);
        self->m_mailSignInPending = false;
        self->didLogin(*information);
        self->setLoginString(QString());
    });
}
