// Parsing outside content loads nothing and prints nothing, whatever option
// word the caller passes.
#include "TepoKit/HTMLReader/Parsing.h"
#include "TepoKit/HTMLReader/XMLElement.h"

#include "tests/TepoKit/HTMLReader/QStringPrinter.h"
#include "tests/support/ServiceStandIn.h"

#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using X = Libxml2XMLParserOptions;
// Everything that asks libxml2 to fetch: entities substituted, external DTDs
// loaded and validated, default attributes from the DTD; and no NONET.
const ParseOption kEager =
    ParseOption::xmlParseUseLibxml(X({X::RECOVER, X::NOENT, X::DTDLOAD, X::DTDATTR, X::DTDVALID, X::XINCLUDE}));

// Returns a file URL, the form a system identifier in a DOCTYPE or entity declaration takes. The
// QFile is closed when the function returns, so the contents are on disk before a parser could ask
// for them.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &contents)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return QUrl::fromLocalFile(file.fileName()).toString();
}

// RECOVER in the options lets a document with missing entities or DTDs still parse, so the tests
// can look at what ended up in the tree.
std::shared_ptr<XMLDocument> eagerXML(const QString &text)
{
    auto result = XML(text, std::nullopt, StringEncoding::utf8, kEager);
    EXPECT_TRUE(result.has_value());
    return result.has_value() ? *result : nullptr;
}

} // namespace

TEST(Loading, ReadsNoFileForEntitiesOrDTDs)
{
    // Deleted with its files at the end of the test, so it has to outlive the parses.
    QTemporaryDir dir;
    const QString secret = writeFile(dir, QStringLiteral("secret.txt"), "SECRET");
    const QString dtd =
        writeFile(dir, QStringLiteral("r.dtd"), "<!ATTLIST r a CDATA \"from-dtd\"><!ENTITY e \"FROM-DTD\">");

    // If the entity were loaded, the text would read "[SECRET]".
    auto entity = eagerXML(QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM \"%1\">]><r>[&e;]</r>").arg(secret));
    ASSERT_TRUE(entity);
    // Text and serialised form are both checked, because an entity's content could show in one and
    // not in the other.
    EXPECT_FALSE(entity->text()->contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(entity->toXMLString()->contains(QStringLiteral("SECRET")));

    auto external = eagerXML(QStringLiteral("<!DOCTYPE r SYSTEM \"%1\"><r>&e;</r>").arg(dtd));
    ASSERT_TRUE(external);
    // The DTD gives r a default attribute "a", so a value here would mean that the external subset
    // had been read.
    EXPECT_EQ(external->firstXPath(QStringLiteral("/r"))->attribute(QStringLiteral("a")), std::nullopt);
    EXPECT_FALSE(external->text()->contains(QStringLiteral("FROM-DTD")));

    // Here the DTD is pulled in by a parameter entity inside the internal subset, another route
    // than the DOCTYPE above. QString::arg fills only the %1 and leaves "%p;" alone, as no digit
    // follows its percent sign.
    auto parameter = eagerXML(QStringLiteral("<!DOCTYPE r [<!ENTITY % p SYSTEM \"%1\"> %p;]><r>&e;</r>").arg(dtd));
    ASSERT_TRUE(parameter);
    EXPECT_FALSE(parameter->text()->contains(QStringLiteral("FROM-DTD")));

    auto page = HTML(QStringLiteral("<!DOCTYPE html SYSTEM \"%1\"><p>x</p>").arg(dtd), std::nullopt,
                     StringEncoding::utf8, ParseOption::htmlParseUseLibxml(Libxml2HTMLParserOptions::STRICT));
    ASSERT_TRUE(page.has_value());
}

TEST(Loading, NeverGoesToTheNetwork)
{
    ServiceStandIn service;
    // Without a running service a request count of 0 would prove nothing.
    ASSERT_TRUE(service.isRunning());
    service.clearRequests();
    const QString dtd = service.url(QStringLiteral("/external.dtd")).toString();
    const QString entity = service.url(QStringLiteral("/entity.txt")).toString();
    eagerXML(QStringLiteral("<!DOCTYPE r SYSTEM \"%1\"><r/>").arg(dtd));
    eagerXML(QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM \"%1\">]><r>&e;</r>").arg(entity));
    // Sets every bit of a positive int except NONET, so even option bits without a name here are
    // on. The parse result is ignored, as only the requests matter.
    XML(QStringLiteral("<!DOCTYPE r SYSTEM \"%1\"><r/>").arg(dtd), std::nullopt, StringEncoding::utf8,
        ParseOption::xmlParseUseLibxml(X(0x7fffffff & ~X::NONET.rawValue())));
    EXPECT_EQ(service.requests().size(), 0);
}

TEST(Loading, PrintsNothing)
{
    // Everything libxml2 would complain about, with no flag that silences it.
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    // Sends out what is already buffered, so that it does not land in the captured file.
    fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    // Redirects the descriptor itself, which also catches text written by C code such as libxml2.
    dup2(captured.handle(), STDERR_FILENO);
    {
        // The documents are destroyed at the end of this block, while stderr is still redirected,
        // so messages from their cleanup would be caught too.
        const auto strictXML = ParseOption::xmlParseUseLibxml(X::STRICT);
        const auto strictHTML = ParseOption::htmlParseUseLibxml(Libxml2HTMLParserOptions::PEDANTIC);
        XML(QStringLiteral("<r><unclosed></r>&undefined;"), std::nullopt, StringEncoding::utf8, strictXML);
        XML(QStringLiteral("<!DOCTYPE r SYSTEM \"file:///nonexistent/x.dtd\"><r/>"), std::nullopt, StringEncoding::utf8,
            kEager);
        auto page = HTML(QStringLiteral("<p><bogus foo=>&nosuch; <table></p></div>"), std::nullopt,
                         StringEncoding::utf8, strictHTML);
        ASSERT_TRUE(page.has_value());
        const auto &doc = *page;
        // The searches fail for different reasons: broken syntax, an undeclared prefix, an unknown
        // function and an oddly quoted selector.
        doc->searchXPath(QStringLiteral("//p["));
        doc->searchXPath(QStringLiteral("//undeclared:p"));
        doc->searchXPath(QStringLiteral("nosuchfunction()"));
        doc->searchCSS(QStringLiteral("p[x='it''s']"));
    }
    // Must come before stderr is restored, or buffered messages would go to the real stderr and be
    // missed.
    fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    // The duplicated descriptor shares its file offset with this file, so reading has to start
    // again from the beginning.
    captured.seek(0);
    EXPECT_EQ(QString::fromUtf8(captured.readAll()), QString());
}
