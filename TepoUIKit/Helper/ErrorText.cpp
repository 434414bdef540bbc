/*
 * Chooses a string table key from the error's concrete type and looks it up once at the end. Only
 * the refused post returns early, because its text takes an argument.
 */
#include "TepoUIKit/Helper/ErrorText.h"

#include "TepoKit/Network/NetworkingError.h"
#include "TepoKit/Network/PurchaseError.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"

namespace Error {

QString text(const AnyError &error)
{
    // The general text is the starting value, so an error of any other type, or a kind that sets
    // no key, ends with it.
    QString key = QStringLiteral("UIVIEWCONTROLLERLOADING_ERROR_TEXT");
    if (const NetworkingError *networking = error.as<NetworkingError>()) {
        switch (networking->kind()) {
        case NetworkingError::Kind::wordPressURLError:
            key = QStringLiteral("UIVIEWCONTROLLERLOADING_WORDPRESSURLERROR_TEXT");
            break;
        case NetworkingError::Kind::micropubURLError:
            key = QStringLiteral("UIVIEWCONTROLLERLOADING_MICROPUBURLERROR_TEXT");
            break;
        case NetworkingError::Kind::invalidInput:
            key = QStringLiteral("UIVIEWCONTROLLERLOADING_INVALIDINPUT_TEXT");
            break;
        case NetworkingError::Kind::postNotAccepted:
            // The server's reason replaces the placeholder in the localized text.
            return TepoUIKitBundle::localizedString(QStringLiteral("UIVIEWCONTROLLERLOADING_POSTNOTACCEPTED_TEXT"))
                .arg(networking->reason());
        case NetworkingError::Kind::signInRefused:
            key = QStringLiteral("UIVIEWCONTROLLERLOADING_SIGNINREFUSED_TEXT");
            break;
        case NetworkingError::Kind::serverUnreachable:
            key = QStringLiteral("UIVIEWCONTROLLERLOADING_SERVERUNREACHABLE_TEXT");
            break;
        // These kinds keep the general key. They are listed instead of using a default label, so a
        // compiler can warn when a new kind is not handled.
        case NetworkingError::Kind::generalError:
        case NetworkingError::Kind::cannotParse:
            break;
        }
    } else if (error.is<PurchaseError>()) {
        key = QStringLiteral("IN-APP-PURCHASE-STATE-PURCHASE-ERROR");
    }
    return TepoUIKitBundle::localizedString(key);
}

} // namespace Error
