#pragma once

#include "Platform/Core/AnyError.h"
#include "TepoKit/Network/NetworkingError.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the person is told when a post, a reply or an image upload did not
// happen, made from what the server answered:
//   - the service refusing the stored sign-in (401 or 403) is
//     `signInRefused`, so the screen can offer to sign in again;
//   - any other refusal (a status of 400 or more, or a 2xx that proves no
//     post was made) is `postNotAccepted` with the server's own reason: a
//     JSON body's "error_description", else its "error", else the status
//     code and its reason phrase ("400 Bad Request");
//   - no answer at all is `micropubURLError` for an endpoint the user set up
//     (its text sends them to its address in the settings), else
//     `serverUnreachable`.
namespace PostingFailure {

// Who was asked.
enum class Server { service, ownMicropubEndpoint, blog };

// The longest reason shown, in user-perceived characters.
constexpr int maximumReasonLength = 200;

NetworkingError refused(Server server, int statusCode, const QByteArray &body);
// No answer. A redirect the session refused (it would have carried the
// credentials to another origin) was an answer, only not the post's:
// `postNotAccepted`.
NetworkingError unreachable(Server server, const std::optional<URLError> &error = std::nullopt);
// A blog's XML-RPC fault: its fault string, else the status.
NetworkingError fault(const std::optional<QString> &faultString, int statusCode);
// The error of a failed Client load, in the terms above; errors that are
// neither an answer nor a transport failure come back unchanged.
AnyError fromLoadError(Server server, const AnyError &error);

// "error_description", else "error", of a JSON object body, when either is
// a non-empty text.
std::optional<QString> reasonInBody(const QByteArray &body);
// "404 Not Found"; a code without a standard phrase stands alone.
QString statusText(int statusCode);
// One line of plain text: control characters and line breaks become
// blanks, runs of white space one blank, and a text longer than the limit
// ends in "…" at the limit, never inside a character.
QString plainReason(const QString &reason);

} // namespace PostingFailure
