/*
 * Turns status codes, response bodies and transport errors into the NetworkingError shown to the
 * person. `refused` handles answers and `unreachable` handles missing ones, while `fromLoadError`
 * unpacks a client's error and passes it to one of the two. Reasons from a server, whether JSON
 * text or a fault string, pass through `notAccepted`, which flattens and shortens them and falls
 * back to the status text. The functions keep no state.
 */
#include "TepoKit/Network/PostingFailure.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>

namespace PostingFailure {

namespace {

// The reason phrases of the standard status codes a server may answer a
// post with.
QString reasonPhrase(int statusCode)
{
    // Success and redirect codes are listed too, because a 200 that proves no post, or a redirect
    // that was not followed, is also reported as a refusal.
    switch (statusCode) {
    case 200:
        return QStringLiteral("OK");
    case 201:
        return QStringLiteral("Created");
    case 202:
        return QStringLiteral("Accepted");
    case 203:
        return QStringLiteral("Non-Authoritative Information");
    case 204:
        return QStringLiteral("No Content");
    case 205:
        return QStringLiteral("Reset Content");
    case 206:
        return QStringLiteral("Partial Content");
    case 300:
        return QStringLiteral("Multiple Choices");
    case 301:
        return QStringLiteral("Moved Permanently");
    case 302:
        return QStringLiteral("Found");
    case 303:
        return QStringLiteral("See Other");
    case 304:
        return QStringLiteral("Not Modified");
    case 307:
        return QStringLiteral("Temporary Redirect");
    case 308:
        return QStringLiteral("Permanent Redirect");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 402:
        return QStringLiteral("Payment Required");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 406:
        return QStringLiteral("Not Acceptable");
    case 408:
        return QStringLiteral("Request Timeout");
    case 409:
        return QStringLiteral("Conflict");
    case 410:
        return QStringLiteral("Gone");
    case 411:
        return QStringLiteral("Length Required");
    case 412:
        return QStringLiteral("Precondition Failed");
    case 413:
        return QStringLiteral("Content Too Large");
    case 414:
        return QStringLiteral("URI Too Long");
    case 415:
        return QStringLiteral("Unsupported Media Type");
    case 422:
        return QStringLiteral("Unprocessable Content");
    case 425:
        return QStringLiteral("Too Early");
    case 428:
        return QStringLiteral("Precondition Required");
    case 429:
        return QStringLiteral("Too Many Requests");
    case 431:
        return QStringLiteral("Request Header Fields Too Large");
    case 451:
        return QStringLiteral("Unavailable For Legal Reasons");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 501:
        return QStringLiteral("Not Implemented");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Timeout");
    case 505:
        return QStringLiteral("HTTP Version Not Supported");
    case 507:
        return QStringLiteral("Insufficient Storage");
    case 511:
        return QStringLiteral("Network Authentication Required");
    default:
        return QString();
    }
}

// A missing key, a number, a null or a blank string all give none, so the caller can try its next
// source. The text itself comes back untrimmed; `plainReason` tidies it later.
std::optional<QString> nonEmptyText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toString();
}

NetworkingError notAccepted(const std::optional<QString> &reason, int statusCode)
{
    // Emptiness is tested after cleaning, since a reason made only of control characters passes
    // `nonEmptyText` but is reduced to nothing here; the status text then takes its place.
    const QString plain = reason ? plainReason(*reason) : QString();
    return NetworkingError::postNotAccepted(plain.isEmpty() ? statusText(statusCode) : plain);
}

} // namespace

NetworkingError refused(Server server, int statusCode, const QByteArray &body)
{
    // Only the service's 401 and 403 concern the stored sign-in. The same 401 from the user's own
    // endpoint or a blog goes on as a refusal with its reason, or "401 Unauthorized".
    if (server == Server::service && (statusCode == 401 || statusCode == 403))
        return NetworkingError::signInRefused();
    return notAccepted(reasonInBody(body), statusCode);
}

NetworkingError unreachable(Server server, const std::optional<URLError> &error)
{
    // Must come before the server is looked at; otherwise a refused redirect from the user's own
    // endpoint would be reported as a wrong address.
    if (error && error->code == URLError::Code::redirectRefused)
        return NetworkingError::postNotAccepted(QStringLiteral("redirected to another address"));
    if (server == Server::ownMicropubEndpoint)
        return NetworkingError::micropubURLError();
    return NetworkingError::serverUnreachable();
}

NetworkingError fault(const std::optional<QString> &faultString, int statusCode)
{
    return notAccepted(faultString, statusCode);
}

AnyError fromLoadError(Server server, const AnyError &error)
{
    // Errors of another type, and NetworkingErrors holding neither a transport failure nor a
    // status, such as `micropubURLError`, pass through unchanged.
    const NetworkingError *networking = error.as<NetworkingError>();
    if (!networking)
        return error;
    if (const URLError *transport = networking->transportError())
        return unreachable(server, *transport);
    if (const NetworkingError::HTTPStatus *status = networking->httpStatus())
        return refused(server, status->statusCode, status->body);
    return error;
}

std::optional<QString> reasonInBody(const QByteArray &body)
{
    // A body that is empty, HTML or otherwise not JSON parses to a null document, which is no
    // object and so gives no reason.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A blank description does not hide the error code: " " beside an "error" of "invalid_request"
    // gives "invalid_request".
    if (std::optional<QString> description = nonEmptyText(object, "error_description"))
        return description;
    return nonEmptyText(object, "error");
}

QString statusText(int statusCode)
{
    const QString phrase = reasonPhrase(statusCode);
    // 404 gives "404 Not Found", while 418, which has no phrase here, gives "418".
    return phrase.isEmpty() ? QString::number(statusCode) : QString::number(statusCode) + u' ' + phrase;
}

QString plainReason(const QString &reason)
{
    QString line;
    line.reserve(reason.size());
    // Works on UTF-16 units; the halves of a surrogate pair are neither blanks nor controls, so
    // they are copied intact.
    for (const QChar character : reason) {
        // Line and paragraph separators and every control character end up
        // as blanks: the banner shows one running text.
        if (character.isSpace() || character.category() == QChar::Other_Control)
            line.append(u' ');
        else
            line.append(character);
    }
    // Runs before counting, so collapsed blanks do not use up the limit.
    line = line.simplified();

    // Counting graphemes rather than UTF-16 units keeps an emoji or a letter with combining marks
    // whole. With the limit of 200, a text of 250 graphemes sets `cut` after the 199th, returns at
    // the 201st and yields 199 and the ellipsis; one of exactly 200 leaves the loop and is
    // returned whole.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    int count = 0;
    qsizetype cut = -1;
    while (graphemes.toNextBoundary() != -1) {
        ++count;
        // The place of the last character that fits beside the ellipsis.
        if (count == maximumReasonLength - 1)
            cut = graphemes.position();
        if (count > maximumReasonLength)
            return line.left(cut).trimmed() + QStringLiteral("…");
    }
    return line;
}

} // namespace PostingFailure
