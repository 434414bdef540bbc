/*
 * Exercises the HTML and XML entry points from the option words up to the text of the parsed
 * document. Markup goes in as a string, as bytes or as a file URL together with an explicit
 * encoding, and the result is read back through XPath and CSS queries. The two helper templates
 * unwrap a result for either outcome, so that a test can compare an error or a document directly.
 * The tests share no state: each builds its own input and documents.
 */
#include "TepoKit/HTMLReader/Parsing.h"
#include "TepoKit/HTMLReader/XMLElement.h"
#include "TepoKit/HTMLReader/libxmlHTMLDocument.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include "tests/TepoKit/HTMLReader/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// A result that holds a value, or an error of another type, records a failure here and then falls
// back to Empty. The recorded failure matters where the caller compares with Empty, since that
// comparison alone would pass.
template <typename D>
ParseError parseError(const Result<std::shared_ptr<D>> &result)
{
    EXPECT_TRUE(result.template hasError<ParseError>());
    // The `template` keyword is required because the type of `result` depends on D; without it the
    // `<` would be parsed as less-than.
    return result.template hasError<ParseError>() ? *result.error().template as<ParseError>() : ParseError::Empty;
}

// EXPECT does not end the test, so a failed parse is recorded and comes back as null. That is why
// the encoding tests assert the pointer before they query it.
template <typename D>
std::shared_ptr<D> parsed(const Result<std::shared_ptr<D>> &result)
{
    EXPECT_TRUE(result.has_value());
    return result.has_value() ? *result : nullptr;
}

} // namespace

TEST(ParserOptions, MembersAreLibxml2sBits)
{
    using H = Libxml2HTMLParserOptions;
    // Each member is paired with libxml2's own macro, so a wrong bit shows up against the
    // installed header. STRICT is the empty set and is compared with a plain 0.
    const std::pair<H, int> html[] = {
        {H::STRICT, 0},
        {H::RECOVER, HTML_PARSE_RECOVER},
        {H::NODEFDTD, HTML_PARSE_NODEFDTD},
        {H::NOERROR, HTML_PARSE_NOERROR},
        {H::NOWARNING, HTML_PARSE_NOWARNING},
        {H::PEDANTIC, HTML_PARSE_PEDANTIC},
        {H::NOBLANKS, HTML_PARSE_NOBLANKS},
        {H::NONET, HTML_PARSE_NONET},
        {H::NOIMPLIED, HTML_PARSE_NOIMPLIED},
        {H::COMPACT, HTML_PARSE_COMPACT},
        {H::IGNORE_ENC, HTML_PARSE_IGNORE_ENC},
    };
    for (const auto &[member, bits] : html)
        EXPECT_EQ(member.rawValue(), quint64(bits));

    using X = Libxml2XMLParserOptions;
    // The macros come from libxml2's parser header, so building this table needs a header that
    // defines all of them.
    const std::pair<X, int> xml[] = {
        {X::STRICT, 0},
        {X::RECOVER, XML_PARSE_RECOVER},
        {X::NOENT, XML_PARSE_NOENT},
        {X::DTDLOAD, XML_PARSE_DTDLOAD},
        {X::DTDATTR, XML_PARSE_DTDATTR},
        {X::DTDVALID, XML_PARSE_DTDVALID},
        {X::NOERROR, XML_PARSE_NOERROR},
        {X::NOWARNING, XML_PARSE_NOWARNING},
        {X::PEDANTIC, XML_PARSE_PEDANTIC},
        {X::NOBLANKS, XML_PARSE_NOBLANKS},
        {X::SAX1, XML_PARSE_SAX1},
        {X::XINCLUDE, XML_PARSE_XINCLUDE},
        {X::NONET, XML_PARSE_NONET},
        {X::NODICT, XML_PARSE_NODICT},
        {X::NSCLEAN, XML_PARSE_NSCLEAN},
        {X::NOCDATA, XML_PARSE_NOCDATA},
        {X::NOXINCNODE, XML_PARSE_NOXINCNODE},
        {X::COMPACT, XML_PARSE_COMPACT},
        {X::OLD10, XML_PARSE_OLD10},
        {X::NOBASEFIX, XML_PARSE_NOBASEFIX},
        {X::HUGE, XML_PARSE_HUGE},
        {X::OLDSAX, XML_PARSE_OLDSAX},
        {X::IGNORE_ENC, XML_PARSE_IGNORE_ENC},
        {X::BIG_LINES, XML_PARSE_BIG_LINES},
    };
    for (const auto &[member, bits] : xml)
        EXPECT_EQ(member.rawValue(), quint64(bits));
}

TEST(ParserOptions, SetAlgebraWorksOnTheWord)
{
    using X = Libxml2XMLParserOptions;
    // 97 is 1 + 32 + 64: RECOVER, NOERROR and NOWARNING have the same values in libxml2's HTML and
    // XML enums.
    EXPECT_EQ(kDefaultXmlParseOption.rawValue(), 97u);
    EXPECT_EQ(kDefaultHtmlParseOption.rawValue(), 97u);
    EXPECT_EQ(X({X::RECOVER, X::NOERROR, X::NOWARNING}), *kDefaultXmlParseOption.xmlOptions());
    // Both defaults hold the same word, so only the kind tells them apart. Asking for the options
    // of the other kind gives none.
    EXPECT_FALSE(kDefaultXmlParseOption.htmlOptions());
    EXPECT_EQ(kDefaultHtmlParseOption.kind(), ParseOption::Kind::htmlParseUseLibxml);
    EXPECT_TRUE(X().isEmpty());
    EXPECT_TRUE(X(nullptr).isEmpty());
    EXPECT_TRUE(Libxml2HTMLParserOptions(nullptr).isEmpty());
    EXPECT_EQ(X::allZeros(), X::STRICT);

    // Bits without a name are kept.
    const X undefined(quint64(1) << 40 | 1);
    // Bit 0 is RECOVER, so the set contains it next to the nameless bit 40.
    EXPECT_EQ(undefined.rawValue(), (quint64(1) << 40) | 1);
    EXPECT_TRUE(undefined.contains(X::RECOVER));

    // The word is 3 here (RECOVER 1, NOENT 2), and the operations up to isDisjoint leave it
    // unchanged. The symmetric difference with NOENT and HUGE, for example, drops the shared 2 and
    // keeps 1 and the HUGE bit.
    X set({X::RECOVER, X::NOENT});
    EXPECT_EQ(set.unionWith(X::HUGE), set | X::HUGE);
    EXPECT_EQ(set.intersection(X({X::NOENT, X::HUGE})), X::NOENT);
    EXPECT_EQ(set.symmetricDifference(X({X::NOENT, X::HUGE})), X({X::RECOVER, X::HUGE}));
    EXPECT_TRUE(X::NOENT.isSubset(set));
    EXPECT_TRUE(set.isSuperset(X::NOENT));
    EXPECT_TRUE(set.isDisjoint(X::HUGE));
    EXPECT_FALSE(set.isDisjoint(X({X::HUGE, X::NOENT})));

    // From here on the calls change the set, so their order matters. `inserted` is false when all
    // the bits given were there already; one new bit, NONET in the next call, is enough to make it
    // true.
    EXPECT_FALSE(set.insert(X::NOENT).inserted);
    EXPECT_TRUE(set.insert(X({X::NOENT, X::NONET})).inserted);
    EXPECT_TRUE(set.contains(X::NONET));
    // Removing gives the member back only when all of its bits were set; the bits go either way.
    EXPECT_FALSE(set.remove(X({X::NONET, X::HUGE})));
    EXPECT_FALSE(set.contains(X::NONET));
    // The word is back to 3 at this point, so removing NOENT leaves RECOVER alone.
    EXPECT_EQ(set.remove(X::NOENT), X::NOENT);
    EXPECT_EQ(set, X::RECOVER);
    // update() adds the bits and returns those that were there before: none for a new HUGE, then
    // just HUGE when HUGE and NOENT are given together.
    EXPECT_FALSE(set.update(X::HUGE));
    EXPECT_EQ(set.update(X({X::HUGE, X::NOENT})), X::HUGE);
    EXPECT_EQ(set, X({X::RECOVER, X::HUGE, X::NOENT}));
}

TEST(Parsing, FailsWithTheErrorOfEachCase)
{
    const QString text = QStringLiteral("<p>é</p>");
    EXPECT_EQ(parseError(HTML(QString(), std::nullopt, StringEncoding::utf8)), ParseError::Empty);
    // Not representable in ASCII counts as empty for HTML, as a mismatch for XML.
    EXPECT_EQ(parseError(HTML(text, std::nullopt, StringEncoding::ascii)), ParseError::Empty);
    EXPECT_EQ(parseError(XML(QString(), std::nullopt, StringEncoding::utf8)), ParseError::Empty);
    EXPECT_EQ(parseError(XML(text, std::nullopt, StringEncoding::ascii)), ParseError::EncodingMismatch);
    // UTF-8 cannot carry an unpaired surrogate either.
    const QString loneSurrogate = QStringLiteral("<p>") + QChar(0xd800) + QStringLiteral("</p>");
    EXPECT_EQ(parseError(HTML(loneSurrogate, std::nullopt, StringEncoding::utf8)), ParseError::Empty);
    EXPECT_EQ(parseError(XML(loneSurrogate, std::nullopt, StringEncoding::utf8)), ParseError::EncodingMismatch);

    // Text and encoding are fine in these calls, which leaves the option kind as the reason to
    // fail.
    EXPECT_EQ(parseError(HTML(text, std::nullopt, StringEncoding::utf8, kDefaultXmlParseOption)),
              ParseError::InvalidOptions);
    EXPECT_EQ(parseError(XML(text, std::nullopt, StringEncoding::utf8, kDefaultHtmlParseOption)),
              ParseError::InvalidOptions);
    // A word that does not fit libxml2's int.
    const auto tooWide = ParseOption::htmlParseUseLibxml(Libxml2HTMLParserOptions(quint64(1) << 32 | 97));
    // The low 32 bits are 97, the valid default word. A cast that dropped the high bits would
    // accept this, so the range has to be checked before narrowing.
    EXPECT_EQ(parseError(HTML(text, std::nullopt, StringEncoding::utf8, tooWide)), ParseError::InvalidOptions);

    // An encoding without a character-set name.
    EXPECT_EQ(parseError(HTML(text, std::nullopt, StringEncoding::nonLossyASCII)), ParseError::EncodingMismatch);
    EXPECT_EQ(parseError(XML(text, std::nullopt, StringEncoding::nonLossyASCII)), ParseError::EncodingMismatch);
    EXPECT_EQ(parseError(XML(text, std::nullopt, StringEncoding(999))), ParseError::EncodingMismatch);

    // Bytes that do not decode fail before the option kind is looked at.
    const QByteArray invalidUtf8("<p>\xff\xfe</p>");
    // Two things are wrong at once, the bytes and the kind of options, so the error returned shows
    // which check comes first.
    EXPECT_EQ(parseError(HTML(invalidUtf8, std::nullopt, StringEncoding::utf8, kDefaultXmlParseOption)),
              ParseError::EncodingMismatch);
    EXPECT_EQ(parseError(XML(invalidUtf8, std::nullopt, StringEncoding::utf8, kDefaultHtmlParseOption)),
              ParseError::EncodingMismatch);
    // 0x80 is the first value beyond the seven bits of ASCII.
    EXPECT_EQ(parseError(XML(QByteArray("<a>\x80</a>"), std::nullopt, StringEncoding::ascii)),
              ParseError::EncodingMismatch);
}

TEST(Parsing, TextReachesLibxml2WholeInEveryEncoding)
{
    // "é" and an emoji beyond the basic plane; UTF-16 and UTF-32 bytes hold zeros.
    const QString content = QStringLiteral("caf\u00e9 \U0001F600 end");
    const StringEncoding unicodeEncodings[] = {StringEncoding::utf8,
                                               StringEncoding::utf16,
                                               StringEncoding::utf16BigEndian,
                                               StringEncoding::utf16LittleEndian,
                                               StringEncoding::utf32,
                                               StringEncoding::utf32BigEndian,
                                               StringEncoding::utf32LittleEndian};
    // Taking the length by looking for a zero byte would cut little-endian UTF-16 right after the
    // first `<`, which is stored as 3C 00. The emoji also needs a surrogate pair in UTF-16 and
    // four bytes in UTF-8.
    for (StringEncoding encoding : unicodeEncodings) {
        const auto html =
            parsed(HTML(QStringLiteral("<p>") + content + QStringLiteral("</p>"), std::nullopt, encoding));
        ASSERT_TRUE(html) << encoding.rawValue();
        EXPECT_EQ(html->firstXPath(QStringLiteral("//p"))->text(), content) << encoding.rawValue();
        const auto xml =
            parsed(XML(QStringLiteral("<r><p>") + content + QStringLiteral("</p></r>"), std::nullopt, encoding));
        ASSERT_TRUE(xml) << encoding.rawValue();
        // The document holds a single run of text, so the text of the whole document equals the
        // content.
        EXPECT_EQ(xml->text(), content) << encoding.rawValue();
    }

    const QString latin = QStringLiteral("caf\u00e9 na\u00efve");
    // Both accented letters exist in all three sets but not at the same place: é is E9 in Latin-1
    // and 8E in Mac Roman. Using one table for all would fail the comparison.
    const StringEncoding latinEncodings[] = {StringEncoding::isoLatin1, StringEncoding::windowsCP1252,
                                             StringEncoding::macOSRoman};
    for (StringEncoding encoding : latinEncodings) {
        const auto html = parsed(HTML(QStringLiteral("<p>") + latin + QStringLiteral("</p>"), std::nullopt, encoding));
        ASSERT_TRUE(html) << encoding.rawValue();
        EXPECT_EQ(html->firstCSS(QStringLiteral("p"))->text(), latin) << encoding.rawValue();
    }

    // The encoding given wins over one the text declares.
    const auto declared = parsed(XML(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\u00e9</r>"),
                                     std::nullopt, StringEncoding::utf16));
    // If the declaration were obeyed, the UTF-16 bytes would be read one at a time as Latin-1
    // characters.
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared->text(), QStringLiteral("caf\u00e9"));
    const auto meta =
        parsed(HTML(QStringLiteral("<meta charset=iso-8859-1><p>caf\u00e9</p>"), std::nullopt, StringEncoding::utf8));
    ASSERT_TRUE(meta);
    // é is C3 A9 in UTF-8; read as the declared Latin-1 it would come out as two characters.
    EXPECT_EQ(meta->firstCSS(QStringLiteral("p"))->text(), QStringLiteral("caf\u00e9"));

    // The byte form decodes in the encoding given.
    const auto fromBytes = parsed(HTML(QByteArray("<p>caf\xe9</p>"), std::nullopt, StringEncoding::isoLatin1));
    // A lone E9 is é in Latin-1 but an incomplete sequence in UTF-8, so this parse succeeds only
    // when the encoding argument is used.
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(fromBytes->firstCSS(QStringLiteral("p"))->text(), QStringLiteral("caf\u00e9"));
}

TEST(Parsing, ReadsLocalFilesOnly)
{
    // The directory and the page in it are deleted when `dir` goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>T\xc3\xa9</title></head><body></body></html>");
    // Closing flushes the buffered bytes, so that the parser finds the whole page when it opens
    // the path.
    file.close();

    const auto html = parsed(HTML(QUrl::fromLocalFile(path), StringEncoding::utf8));
    ASSERT_TRUE(html);
    // The static casts make no check at run time; they rely on HTML() having built a
    // libxmlHTMLDocument.
    EXPECT_EQ(std::static_pointer_cast<libxmlHTMLDocument>(html)->url(),
              QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    EXPECT_EQ(std::static_pointer_cast<HTMLDocument>(html)->titleText(), QStringLiteral("T\u00e9"));
    const QUrl missing = QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.html")));
    // A file that cannot be read is reported as an encoding mismatch; callers cannot tell the two
    // apart by the error.
    EXPECT_EQ(parseError(HTML(missing, StringEncoding::utf8)), ParseError::EncodingMismatch);
    EXPECT_EQ(parseError(XML(missing, StringEncoding::utf8)), ParseError::EncodingMismatch);
    EXPECT_EQ(parseError(HTML(QUrl::fromLocalFile(dir.path()), StringEncoding::utf8)), ParseError::EncodingMismatch);
    // This device never reaches an end, so the call must refuse it without trying to read it
    // whole.
    EXPECT_EQ(parseError(XML(QUrl(QStringLiteral("file:///dev/zero")), StringEncoding::utf8)),
              ParseError::EncodingMismatch);
    // Never the network from a parser call.
    EXPECT_EQ(parseError(HTML(QUrl(QStringLiteral("http://127.0.0.1:9/page.html")), StringEncoding::utf8)),
              ParseError::EncodingMismatch);
}

TEST(Parsing, WorksOnManyThreadsAtOnce)
{
    QList<int> jobs;
    for (int i = 0; i < 64; ++i)
        jobs << i;
    // blockingMapped waits for all jobs and keeps their order, so answers[i] belongs to jobs[i]
    // whichever thread did the work. Each job parses and queries a document of its own.
    const QList<QString> answers = QtConcurrent::blockingMapped(jobs, [](int i) {
        const QString page = QStringLiteral("<div><p class=n>%1 <a href='u%1'>link</a></p><p>x</p></div>").arg(i);
        const auto doc = parsed(HTML(page, std::nullopt, StringEncoding::utf8));
        const auto p = doc->firstCSS(QStringLiteral("div > p.n:first-child"));
        // The answer joins three reads with bars: the text of the paragraph, its inner HTML and
        // the link's href. A missing value becomes an empty part and fails the comparison below.
        return p->text().value_or(QString()) + u'|' + p->innerHTML().value_or(QString()) + u'|' +
               doc->firstXPath(QStringLiteral("//a/@href"))->text().value_or(QString());
    });
    // Serialising turns the single quotes into double ones and leaves a newline after the link.
    // Job 3 must give `3 link|3 <a href="u3">link</a>`, a newline, then `|u3`; a number from
    // another job would reveal mixed-up documents.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(answers[i], QStringLiteral("%1 link|%1 <a href=\"u%1\">link</a>\n|u%1").arg(i));
}
