// Writes arbitrary text into an XML-RPC method call and reads it back: the
// writer must never fail and the reader must get the text back without the
// characters XML cannot carry. The same bytes are also judged as a server's
// answer.
#include "TepoKit/Network/XMLRPC.h"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString readBackString(const QByteArray &body)
{
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("string"))
            return reader.readElementText();
    }
    if (reader.hasError())
        std::abort();
    return QString();
}

void roundTrip(const QString &text)
{
    const std::optional<QByteArray> body = XMLRPC::encodeMethodCall(
        QStringLiteral("wp.newPost"), {XMLRPC::Struct{{QStringLiteral("post_content"), text}}});
    if (!body)
        std::abort();
    if (readBackString(*body) != XMLRPC::removingForbiddenCharacters(text))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    roundTrip(QString::fromUtf8(bytes));
    // Raw UTF-16 reaches lone surrogates and noncharacters too.
    roundTrip(QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2));
    (void)XMLRPC::isSuccess(bytes);
    return 0;
}
