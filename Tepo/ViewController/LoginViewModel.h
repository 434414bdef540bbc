#pragma once

#include "Platform/Core/ObservableObject.h"
#include "TepoKit/Model/Empty.h"
#include "TepoKit/Model/LoginInformation.h"
#include "TepoKit/Network/Resource.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Client;
class UserSettings;

// The sign-in logic: one text that is an e-mail address (the service mails
// a sign-in link) or a token (verified, and the account it names stored).
// Every write of a field is announced first; a new text clears the message
// and the request flag. Made with std::make_shared.
class LoginViewModel : public ObservableObject, public std::enable_shared_from_this<LoginViewModel> {
    Q_OBJECT
public:
    LoginViewModel(std::shared_ptr<UserSettings> userSettings, std::shared_ptr<Client> client);

    std::function<void(const LoginInformation &)> didLogin = [](const LoginInformation &) {};
    std::function<void()> didDismiss = [] {};

    bool didRequest() const { return m_didRequest; }
    void setDidRequest(bool didRequest);
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool isLoading);
    const QString &loginString() const { return m_loginString; }
    void setLoginString(const QString &loginString);
    const std::optional<QString> &infoMessage() const { return m_infoMessage; }
    void setInfoMessage(const std::optional<QString> &infoMessage);

    QString loginButtonTitle() const;
    // Text present, no request running, and no answer since the last edit.
    bool loginButtonEnabled() const;
    // An e-mail sign-in from here was answered and its link has not signed
    // anyone in yet.
    bool isMailSignInPending() const { return m_mailSignInPending; }

    void login();
    void loginWithMail();
    void loginWithToken(const QString &token);

    std::optional<Resource<Empty>> signInResource() const;
    std::optional<Resource<LoginInformation>> verifyResource(const QString &token) const;

    // A query value: everything but letters, digits, ".", "-", "_" and "@"
    // percent-encoded.
    static QString encodedQueryValue(const QString &value);

private:
    void badInput();

    bool m_didRequest = false;
    bool m_isLoading = false;
    QString m_loginString;
    std::optional<QString> m_infoMessage;
    std::shared_ptr<UserSettings> m_userSettings;
    std::shared_ptr<Client> m_client;
    bool m_mailSignInPending = false;
};
