/*
 * Writes method calls as XML and reads answers as a stream of tokens, without building a tree.
 * Outgoing names and values alike pass through writeText, which filters them first, so a stray
 * control character in a password or a post cannot make the body malformed. The two reading
 * functions are independent passes over the same bytes: isSuccess must reach the end of a complete
 * document, while faultString stops at the first fault text it finds.
 */
#include "TepoKit/Network/XMLRPC.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The gap between 0xD7FF and 0xE000 holds the surrogates, which the caller deals with before
// asking. A line feed (0xA) passes, a vertical tab (0xB) does not.
bool isAllowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Splits the text at each carriage return and writes the pieces between them as ordinary escaped
// characters: "a\rb" becomes "a", the reference "&#13;", then "b".
void writeText(QXmlStreamWriter &writer, const QString &text)
{
    const QString clean = XMLRPC::removingForbiddenCharacters(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        if (clean.at(i) != u'\r')
            continue;
        writer.writeCharacters(clean.mid(start, i - start));
        writer.writeEntityReference(QStringLiteral("#13"));
        start = i + 1;
    }
    // The piece after the last carriage return; without one, `start` is still 0 and this writes
    // the whole text.
    writer.writeCharacters(clean.mid(start));
}

void writeString(QXmlStreamWriter &writer, const QString &text)
{
    writer.writeStartElement(QStringLiteral("string"));
    writeText(writer, text);
    writer.writeEndElement();
}

void writeValue(QXmlStreamWriter &writer, const XMLRPC::Value &value)
{
    writer.writeStartElement(QStringLiteral("value"));
    if (const int *number = std::get_if<int>(&value)) {
        writer.writeTextElement(QStringLiteral("int"), QString::number(*number));
    } else if (const QString *text = std::get_if<QString>(&value)) {
        writeString(writer, *text);
    } else {
        writer.writeStartElement(QStringLiteral("struct"));
        // Only Struct is left once int and QString are ruled out, so std::get finds its type. A
        // new alternative in Value needs its own branch before this one.
        for (const auto &[name, member] : std::get<XMLRPC::Struct>(value)) {
            writer.writeStartElement(QStringLiteral("member"));
            writer.writeStartElement(QStringLiteral("name"));
            writeText(writer, name);
            writer.writeEndElement();
            writer.writeStartElement(QStringLiteral("value"));
            writeString(writer, member);
            writer.writeEndElement();
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace

QString XMLRPC::removingForbiddenCharacters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair is copied whole and `++i` steps over its second half. U+1F600, stored as
        // D83D DE00, would otherwise be seen as two lone surrogates and come out as two
        // replacement characters.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result.append(c);
            result.append(text.at(++i));
        } else if (c.isSurrogate()) {
            result.append(QChar::ReplacementCharacter);
        } else if (isAllowed(c.unicode())) {
            result.append(c);
        }
    }
    return result;
}

std::optional<QByteArray> XMLRPC::encodeMethodCall(const QString &methodName, const QList<Value> &parameters)
{
    QByteArray body;
    QXmlStreamWriter writer(&body);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("methodCall"));
    writer.writeStartElement(QStringLiteral("methodName"));
    writeText(writer, methodName);
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("params"));
    for (const Value &parameter : parameters) {
        writer.writeStartElement(QStringLiteral("param"));
        writeValue(writer, parameter);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError())
        return std::nullopt;
    return body;
}

bool XMLRPC::isSuccess(const QByteArray &answer)
{
    QXmlStreamReader reader(answer);
    // Counts the open elements: 1 is the root, 2 its direct children. A response holding an empty
    // <params/> goes 1, 2, 1, 0.
    int depth = 0;
    bool sawRoot = false;
    bool sawParams = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return false;
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 1) {
                if (sawRoot || reader.name() != QLatin1String("methodResponse"))
                    return false;
                sawRoot = true;
            } else if (depth == 2) {
                // Looked for only directly below the root, so an element of that name deeper
                // inside <params> does not turn a success into a failure.
                if (reader.name() == QLatin1String("fault"))
                    return false;
                sawParams |= reader.name() == QLatin1String("params");
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // The reader ends without an error on a document cut off at the start
    // (nothing read yet); the root must also have closed.
    return !reader.hasError() && sawRoot && depth == 0 && sawParams;
}

std::optional<QString> XMLRPC::faultString(const QByteArray &answer)
{
    QXmlStreamReader reader(answer);
    bool inFault = false;
    // Set by each <name> for the <value> that follows it. In the usual fault, "faultCode" leaves
    // it false and its value is passed over; "faultString" then sets it and the next value is
    // returned.
    bool nextValueIsFaultString = false;
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringView name = reader.name();
        if (name == QLatin1String("fault")) {
            inFault = true;
        } else if (inFault && name == QLatin1String("name")) {
            nextValueIsFaultString = reader.readElementText().trimmed() == QLatin1String("faultString");
        } else if (inFault && nextValueIsFaultString && name == QLatin1String("value")) {
            // A value is a <string> or, untyped, text of its own.
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (reader.hasError() || text.isEmpty())
                return std::nullopt;
            return text;
        }
    }
    return std::nullopt;
}
