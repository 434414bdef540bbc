/*
 * Checks the encoding of XML-RPC calls and the judging of responses, without any network. Encoded
 * calls are read back by a small decoder built on QXmlStreamReader, so the tests compare what a
 * receiver would see and leave the way of escaping open. Responses are literal texts for which
 * only success or failure is compared.
 */
#include "TepoKit/Network/XMLRPC.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

namespace {

// Reads a method call back: its name and its parameters, structs as
// "name=value" members.
struct DecodedCall {
    QString methodName;
    // Runs parallel to `values`, one entry for each parameter. It stays empty for a type the
    // decoder doesn't know.
    QStringList types;
    QList<QStringList> values;
};

// Relies on document order: a `param` opens a new entry, and the elements after it fill the last
// one. An int, string or struct outside a `param` would have no entry to go to.
DecodedCall decode(const QByteArray &body)
{
    DecodedCall call;
    QXmlStreamReader reader(body);
    // Kept across rounds of the loop, because a member's name comes in an earlier element than its
    // value.
    QString memberName;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        if (name == QLatin1String("methodName")) {
            call.methodName = reader.readElementText();
        } else if (name == QLatin1String("param")) {
            call.values.append(QStringList());
            call.types.append(QString());
        } else if (name == QLatin1String("name")) {
            memberName = reader.readElementText();
        } else if (name == QLatin1String("struct")) {
            call.types.last() = "struct";
        } else if (name == QLatin1String("int") || name == QLatin1String("string")) {
            // The struct's own start tag comes before its members, so the type is already set and
            // a member's string must not overwrite it. The member `post_status` with the text
            // `publish` is stored as "post_status=publish".
            const bool inStruct = call.types.last() == "struct";
            if (!inStruct)
                call.types.last() = name.toString();
            const QString text = reader.readElementText();
            call.values.last().append(inStruct ? memberName + "=" + text : text);
        }
    }
    // The loop also ends at malformed XML, so without this check a broken body would pass as a
    // short call.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return call;
}

} // namespace

TEST(XMLRPC, MethodCallCarriesEveryParameterInOrder)
{
    // Mixes markup characters, both kinds of quotes, a line feed and a character outside the basic
    // plane, which takes two UTF-16 units.
    const QString content = QString::fromUtf8("Caf\u00e9 & <b>bold</b> \"quoted\" 'single' \U0001F600\nsecond line");
    const auto body =
        XMLRPC::encodeMethodCall("wp.newPost", {1, QString("admin"), QString("p&ss<word>"),
                                                XMLRPC::Struct{{"post_content", content}, {"post_status", "publish"}}});
    ASSERT_TRUE(body.has_value());
    EXPECT_TRUE(body->startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const DecodedCall call = decode(*body);
    EXPECT_EQ(call.methodName, "wp.newPost");
    EXPECT_EQ(call.types, QStringList({"int", "string", "string", "struct"}));
    ASSERT_EQ(call.values.size(), 4);
    EXPECT_EQ(call.values[0], QStringList{"1"});
    EXPECT_EQ(call.values[1], QStringList{"admin"});
    EXPECT_EQ(call.values[2], QStringList{"p&ss<word>"});
    EXPECT_EQ(call.values[3], QStringList({"post_content=" + content, "post_status=publish"}));
}

// XML 1.0 allows only tab, line feed and carriage return below U+0020, while U+007F is legal and
// stays. Unpaired surrogates are replaced by U+FFFD rather than dropped.
TEST(XMLRPC, TextsLoseOnlyWhatXmlCannotCarry)
{
    const struct {
        const char *label;
        QString text;
        // The text after a round trip. A parser turns a literal carriage return into a line feed,
        // so "a\r\nb\rc" survives only when it is written as a character reference.
        QString carried;
    } cases[] = {
        {"control characters",
         QString::fromUtf8("a\x01"
                           "b\x0b"
                           "c\x1f"
                           "d\x7f"
                           "e"),
         QString::fromUtf8("abcd\x7f"
                           "e")},
        {"tab and line feed", QString("a\tb\nc"), QString("a\tb\nc")},
        {"carriage return", QString("a\r\nb\rc"), QString("a\r\nb\rc")},
        {"only forbidden", QString::fromUtf8("\x02\x03"), QString()},
        {"noncharacters", QString(QChar(0xFFFE)) + "x" + QChar(0xFFFF), QString("x")},
        {"lone surrogates", QString(QChar(0xD800)) + "y" + QChar(0xDC00), QString(QChar(0xFFFD)) + "y" + QChar(0xFFFD)},
        {"surrogate pair", QString::fromUtf8("\U0001F44D"), QString::fromUtf8("\U0001F44D")},
    };
    for (const auto &c : cases) {
        const auto body = XMLRPC::encodeMethodCall("wp.newPost", {XMLRPC::Struct{{"post_content", c.text}}});
        ASSERT_TRUE(body.has_value()) << c.label;
        const DecodedCall call = decode(*body);
        ASSERT_EQ(call.values.size(), 1) << c.label;
        // A text made up of forbidden characters leaves "post_content=": the member is still sent,
        // with an empty value.
        EXPECT_EQ(call.values[0], QStringList{"post_content=" + c.carried}) << c.label;
    }
}

// Success needs a complete document with the right root, with `params` and without a `fault`.
// Searching the text for "fault" would misjudge the escaped mention.
TEST(XMLRPC, OnlyAWellFormedResponseWithParamsIsSuccess)
{
    // Also the source of the cut cases. The closing root tag has 17 characters, so removing 20
    // ends inside `</params>`, while cutting at the root tag leaves `params` complete. Both must
    // fail, so finding `params` is not enough and the answer has to be read to its end.
    const QByteArray ok = "<?xml "
                          "version=\"1.0\"?><methodResponse><params><param><"
                          "value><string>42</string></value>"
                          "</param></params></methodResponse>";
    const struct {
        const char *label;
        QByteArray answer;
        bool success;
    } cases[] = {
        {"params", ok, true},
        // A value that merely mentions a fault is no fault.
        {"value mentioning a fault",
         "<methodResponse><params><param><value><string>&lt;fault&gt;</string></"
         "value></param></params>"
         "</methodResponse>",
         true},
        {"fault",
         "<?xml version=\"1.0\"?>\n<methodResponse>\n  <fault>\n  "
         "<value><struct><member><name>faultCode</name>"
         "<value><int>403</int></value></member></struct></value></fault></"
         "methodResponse>",
         false},
        {"empty", "", false},
        {"not xml", "not xml", false},
        {"html page",
         "<html><head><title>Sign "
         "in</title></head><body><p>Welcome</p></body></html>",
         false},
        {"truncated", ok.left(ok.size() - 20), false},
        {"cut before the root closes", ok.left(ok.indexOf("</methodResponse>")), false},
        {"response without params", "<methodResponse></methodResponse>", false},
        {"params and a fault", "<methodResponse><params/><fault/></methodResponse>", false},
        {"trailing garbage", ok + "<methodResponse><params/></methodResponse>", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XMLRPC::isSuccess(c.answer), c.success) << c.label;
}
