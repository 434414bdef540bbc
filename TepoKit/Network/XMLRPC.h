#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

// XML-RPC method calls and the one thing read from their answers: whether the
// call succeeded.
class XMLRPC {
public:
    // A struct: members by name, written in this order.
    using Struct = QList<std::pair<QString, QString>>;
    using Value = std::variant<int, QString, Struct>;

    // The body of a method call, UTF-8. Characters that XML 1.0 cannot carry
    // (most control characters, U+FFFE and U+FFFF) are dropped from every text
    // first and a lone surrogate becomes U+FFFD; a carriage return is kept as a
    // character reference so a reader does not fold it into a line feed. None
    // when the writer fails.
    static std::optional<QByteArray> encodeMethodCall(const QString &methodName, const QList<Value> &parameters);

    // True only for a well-formed document whose root <methodResponse> holds
    // <params> and no <fault>. An empty, HTML or truncated answer (a captive
    // portal, a proxy's page, a dropped connection) is no success.
    static bool isSuccess(const QByteArray &answer);
    // The "faultString" of a <fault> answer, when the answer is one and
    // gives a non-empty text.
    static std::optional<QString> faultString(const QByteArray &answer);

    // The text without the characters XML 1.0 forbids, a lone surrogate
    // replaced by U+FFFD.
    static QString removingForbiddenCharacters(const QString &text);
};
