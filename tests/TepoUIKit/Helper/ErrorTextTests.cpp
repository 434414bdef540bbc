/*
 * Checks how errors of several types become the text shown to the user. The first test maps each
 * error to a string key and compares the result with the bundle's entry, and the second covers the
 * one error here whose text carries words from the server.
 */
#include "TepoUIKit/Helper/ErrorText.h"

#include "TepoKit/Network/NetworkingError.h"
#include "TepoKit/Network/PurchaseError.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"

#include <gtest/gtest.h>

namespace {
// A type from outside both error families, used to reach the fallback text.
struct UnrelatedError {};
} // namespace

TEST(ErrorText, EachErrorShowsTheTextOfItsKey)
{
    // The general error wraps invalidInput yet expects the general text, so the wrapped error must
    // not decide the message. An empty AnyError expects that same text.
    const struct {
        AnyError error;
        const char *key;
    } cases[] = {
        {NetworkingError::wordPressURLError(), "UIVIEWCONTROLLERLOADING_WORDPRESSURLERROR_TEXT"},
        {NetworkingError::micropubURLError(), "UIVIEWCONTROLLERLOADING_MICROPUBURLERROR_TEXT"},
        {NetworkingError::invalidInput(), "UIVIEWCONTROLLERLOADING_INVALIDINPUT_TEXT"},
        {NetworkingError::signInRefused(), "UIVIEWCONTROLLERLOADING_SIGNINREFUSED_TEXT"},
        {NetworkingError::serverUnreachable(), "UIVIEWCONTROLLERLOADING_SERVERUNREACHABLE_TEXT"},
        {NetworkingError::cannotParse(), "UIVIEWCONTROLLERLOADING_ERROR_TEXT"},
        {NetworkingError::generalError(NetworkingError::invalidInput()), "UIVIEWCONTROLLERLOADING_ERROR_TEXT"},
        {PurchaseError::paymentError, "IN-APP-PURCHASE-STATE-PURCHASE-ERROR"},
        {UnrelatedError{}, "UIVIEWCONTROLLERLOADING_ERROR_TEXT"},
        {AnyError(), "UIVIEWCONTROLLERLOADING_ERROR_TEXT"},
    };
    for (const auto &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        // The kit ships a real text for every key it shows.
        ASSERT_TRUE(TepoUIKitBundle::strings().contains(key)) << c.key;
        EXPECT_EQ(Error::text(c.error), TepoUIKitBundle::localizedString(key)) << c.key;
        // Equality alone would also hold if both sides returned the bare key.
        EXPECT_NE(Error::text(c.error), key) << c.key;
    }
    // Compares with a literal, as the loop only measures the bundle against itself.
    EXPECT_EQ(TepoUIKitBundle::localizedString(QStringLiteral("UIVIEWCONTROLLERLOADING_LOADING_TEXT")),
              QStringLiteral("Loading…"));
}

TEST(ErrorText, RefusedPostSaysTheServersReason)
{
    EXPECT_EQ(Error::text(NetworkingError::postNotAccepted(QStringLiteral("Content is too long"))),
              QStringLiteral("The post was not accepted: Content is too long"));
    // What the server wrote is data: a "%1" in it stays as written.
    EXPECT_EQ(Error::text(NetworkingError::postNotAccepted(QStringLiteral("50%1 <b>off</b>"))),
              QStringLiteral("The post was not accepted: 50%1 <b>off</b>"));
}
