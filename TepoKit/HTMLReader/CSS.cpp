#include "TepoKit/HTMLReader/CSS.h"

#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace {

// A backslash and the punctuation character it escapes (captured).
const QString kEscape = QStringLiteral(R"re((?:\\([!"#\$%&'\(\)\*\+,\./:;<=>\?@\[\\\]\^`\{\|\}~])))re");

struct Patterns {
    QRegularExpression element;
    QRegularExpression idOrClass;
    QRegularExpression attributeWithOperator;
    QRegularExpression bareAttribute;
    QRegularExpression notPseudoClass;
    QRegularExpression pseudoClass;
    QRegularExpression combinator;
    QRegularExpression nthChildKeyword;
    QRegularExpression nthChildFormula;
    QRegularExpression nthOfType;
    QRegularExpression contains;
    QRegularExpression quotes;
    QRegularExpression unescape;
    // What may stand in the XPath as a name: ASCII XML names, with at most
    // one prefix.
    QRegularExpression qualifiedName;
    // Pseudo-classes with an argument, which must be one the converter reads.
    QRegularExpression nthName;
    QRegularExpression containsName;
};

// Built once per thread: conversions may run on any thread, and each
// thread keeps its own compiled patterns.
const Patterns &patterns()
{
    static thread_local const Patterns built = [] {
        const auto pattern = [](const QString &text) {
            return QRegularExpression(text, QRegularExpression::CaseInsensitiveOption);
        };
        const QString escapes = kEscape + QStringLiteral("*");
        Patterns p;
        p.element = pattern(QStringLiteral(R"re(^((?:[a-z0-9\*_-]+)re") + escapes +
                            QStringLiteral(R"re()+)((\|)((?:[a-z0-9\*_-]+)re") + escapes + QStringLiteral(")+))?"));
        p.idOrClass = pattern(QStringLiteral(R"re(^([#.])((?:[a-z0-9\*_-]+)re") + escapes + QStringLiteral(")+)"));
        // A value ends at its own closing quote, or unquoted at the first
        // bracket that is not escaped, so several tests can follow each other.
        p.attributeWithOperator = pattern(QStringLiteral(
            R"re(^\[\s*([^~\|\^\$\*=\s\[\]]+)\s*([~\|\^\$\*]?=)\s*("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|(?:[^\]\\]|\\.)*?)\s*\])re"));
        p.bareAttribute = pattern(QStringLiteral(R"re(^\[([^\]]*)\])re"));
        p.notPseudoClass = pattern(QStringLiteral(R"re(^:not\((.*?\)?)\))re"));
        p.pseudoClass = pattern(QStringLiteral(R"re(^:(['"()a-z0-9_+-]+))re"));
        p.combinator = pattern(QStringLiteral(R"re(^\s*([\s>+~,])\s*)re"));
        p.nthChildKeyword = pattern(QStringLiteral(R"re(^(nth-child|nth-last-child)\(\s*(odd|even|\d+)\s*\))re"));
        p.nthChildFormula = pattern(QStringLiteral(R"re(^(nth-child|nth-last-child)\(\s*(-?\d*)n(\+\d+)?\s*\))re"));
        p.nthOfType = pattern(QStringLiteral(R"re(nth-of-type\((odd|even|\d+)\))re"));
        p.contains = pattern(QStringLiteral(R"re(contains\(["'](.*?)["']\))re"));
        p.quotes = pattern(QStringLiteral(R"re(['"](.*)['"])re"));
        p.unescape = pattern(kEscape);
        p.qualifiedName = pattern(QStringLiteral(R"re(^[a-z_][a-z0-9._-]*(:[a-z_][a-z0-9._-]*)?$)re"));
        p.nthName = pattern(QStringLiteral(R"re(^(nth-child|nth-last-child|nth-of-type|nth-last-of-type)\()re"));
        p.containsName = pattern(QStringLiteral(R"re(^contains\()re"));
        return p;
    }();
    return built;
}

// `text` as an XPath string literal: in apostrophes, in double quotes when it
// holds an apostrophe, and as a concat() of both kinds when it holds both.
// Values never end or extend the expression they are written into.
QString literal(const QString &text)
{
    if (!text.contains(u'\''))
        return u'\'' + text + u'\'';
    if (!text.contains(u'"'))
        return u'"' + text + u'"';
    QStringList pieces;
    // XPath 1.0 has no escapes inside literals, so the text is cut at its apostrophes and each one
    // is put back as a double-quoted piece: a'b"c gives concat('a', "'", 'b"c').
    for (const QString &piece : text.split(u'\'')) {
        if (!piece.isEmpty())
            pieces << u'\'' + piece + u'\'';
        pieces << QStringLiteral("\"'\"");
    }
    // The loop adds an apostrophe after the last piece too, one more than the text holds. At least
    // two pieces remain, the fewest concat() takes, because the text has both kinds of quote.
    pieces.removeLast();
    return QStringLiteral("concat(") + pieces.join(QStringLiteral(", ")) + u')';
}

// Drops the backslash of each escaped punctuation mark, so a\.b becomes a.b.
QString unescaped(QString text)
{
    return text.replace(patterns().unescape, QStringLiteral("\\1"));
}

// The match at the front of `rest`, removed from it; none without one.
std::optional<QRegularExpressionMatch> consume(const QRegularExpression &pattern, QString &rest)
{
    QRegularExpressionMatch match = pattern.match(rest);
    if (!match.hasMatch())
        return std::nullopt;
    // The match keeps its own copy of the subject, so its captures stay valid after the text is
    // cut.
    rest.remove(match.capturedStart(), match.capturedLength());
    return match;
}

// Reading one part of a selector. A part of it that no rule reads, or that a
// rule would leave out of the XPath, marks the whole part unreadable, so that
// a selector is converted as written or not at all.
struct PartReader {
    bool unreadable = false;

    std::nullopt_t fail()
    {
        unreadable = true;
        return std::nullopt;
    }

    // The element step at the front of `rest`, "*" without one; none when
    // its name is not one the XPath can hold.
    std::optional<QString> elementStep(QString &rest)
    {
        const auto match = consume(patterns().element, rest);
        if (!match)
            return QStringLiteral("*");
        const QString name = unescaped(match->captured(1));
        const QString localName = unescaped(match->captured(5));
        const QString step = localName.isEmpty() ? name : name + u':' + localName;
        if (!isStepName(name, localName))
            return fail();
        return step;
    }

    std::optional<QString> attributeNotOrPseudoCondition(QString &rest);
    std::optional<QString> notArgumentCondition(const QString &argument);
    std::optional<QString> pseudoClassCondition(const QString &text);

    static bool isName(const QString &name) { return patterns().qualifiedName.match(name).hasMatch(); }
    static bool isStepName(const QString &name, const QString &localName)
    {
        if (localName.isEmpty())
            return name == u"*" || isName(name);
        return !name.contains(u':') && isName(name) && (localName == u"*" || isName(localName));
    }
};

std::optional<QString> idOrClassCondition(QString &rest)
{
    const auto match = consume(patterns().idOrClass, rest);
    if (!match)
        return std::nullopt;
    const QString name = unescaped(match->captured(2));
    if (match->captured(1) == u"#")
        return QStringLiteral("@id = ") + literal(name);
    // Padding both sides with spaces makes whole words match: " b " is found in " a b c " but not
    // in " ab ".
    return QStringLiteral("contains(concat(' ', normalize-space(@class), ' '), ") + literal(u' ' + name + u' ') + u')';
}

// Builds the condition for an+b. The position is one more than the number of siblings on the axis,
// whatever their names; position() would count only the nodes the step selects.
QString nthFormula(const QString &axis, qint64 a, qint64 b)
{
    const QString siblings = QStringLiteral("count(") + axis + QStringLiteral("-sibling::*)");
    const QString position = QStringLiteral("(") + siblings + QStringLiteral(" + 1)");
    // A fixed position b means b - 1 siblings on that side: nth-child(3) gives a count of 2. For b
    // = 0 the count would have to be -1, which no element meets.
    if (a == 0)
        return siblings + QStringLiteral(" = ") + QString::number(b - 1);
    if (a > 0 && b == 0)
        return QStringLiteral("(") + position + QStringLiteral(" mod ") + QString::number(a) + QStringLiteral(") = 0");
    // Positions start at b and go up in steps of a: 3n+2 takes 2, 5, 8 and so on.
    if (a > 0)
        return QStringLiteral("(") + position + QStringLiteral(" >= ") + QString::number(b) +
               QStringLiteral(") and (((") + position + QStringLiteral("-") + QString::number(b) +
               QStringLiteral(") mod ") + QString::number(a) + QStringLiteral(") = 0)");
    // A negative coefficient makes b the upper limit: -2n+5 takes 5, 3 and 1. With a step of one,
    // as in -n+3, the limit alone is enough. The negation fits because the caller refuses the
    // lowest 64-bit value.
    const qint64 m = -a;
    QString condition = position + QStringLiteral(" <= ") + QString::number(b);
    if (m != 1)
        condition += QStringLiteral(" and (((") + position + QStringLiteral("-") + QString::number(b) +
                     QStringLiteral(") mod ") + QString::number(m) + QStringLiteral(") = 0)");
    return condition;
}

// Counting from the end looks at the siblings that follow, so the last child, which has none, gets
// position 1.
QString nthAxis(const QString &kind)
{
    return kind.compare(u"nth-last-child", Qt::CaseInsensitive) == 0 ? QStringLiteral("following")
                                                                     : QStringLiteral("preceding");
}

std::optional<qint64> decimal(QString text)
{
    if (text.startsWith(u'+'))
        text.remove(0, 1);
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Whether `match` covers the whole of `text`, or `text` does not start with
// the name it requires whole forms for.
bool whole(const QRegularExpressionMatch &match, const QString &text, const QRegularExpression &name)
{
    return match.capturedLength() == text.size() || !name.match(text).hasMatch();
}

// Unrecognised pseudo-classes give no condition. An nth or contains argument
// outside the forms read here, or a number that does not fit 64 bits (or
// whose negation does not), is unreadable.
std::optional<QString> PartReader::pseudoClassCondition(const QString &text)
{
    if (text == u"first-child")
        return QStringLiteral("count(preceding-sibling::*) = 0");
    if (text == u"last-child")
        return QStringLiteral("count(following-sibling::*) = 0");
    if (text == u"only-child")
        return QStringLiteral("count(preceding-sibling::*) = 0 and count(following-sibling::*) = 0");
    if (text == u"first-of-type")
        return QStringLiteral("position() = 1");
    if (text == u"last-of-type")
        return QStringLiteral("position() = last()");
    if (text == u"only-of-type")
        return QStringLiteral("last() = 1");
    if (text == u"empty")
        return QStringLiteral("not(node())");
    if (text == u"root")
        return QStringLiteral("not(parent::*)");
    const QRegularExpression &nthName = patterns().nthName;
    if (const auto match = patterns().nthChildKeyword.match(text); match.hasMatch() && whole(match, text, nthName)) {
        const QString argument = match.captured(2).toLower();
        if (argument == u"odd")
            return nthFormula(nthAxis(match.captured(1)), 2, 1);
        if (argument == u"even")
            return nthFormula(nthAxis(match.captured(1)), 2, 0);
        const auto n = decimal(argument);
        if (!n)
            return fail();
        return nthFormula(nthAxis(match.captured(1)), 0, *n);
    }
    if (const auto match = patterns().nthChildFormula.match(text); match.hasMatch() && whole(match, text, nthName)) {
        const QString coefficient = match.captured(2);
        std::optional<qint64> a;
        if (coefficient == u"-")
            a = -1;
        else if (coefficient.isEmpty())
            a = 1;
        else
            a = decimal(coefficient);
        const std::optional<qint64> b =
            match.captured(3).isEmpty() ? std::optional<qint64>(0) : decimal(match.captured(3));
        if (!a || !b || *a == std::numeric_limits<qint64>::min())
            return fail();
        return nthFormula(nthAxis(match.captured(1)), *a, *b);
    }
    if (const auto match = patterns().nthOfType.match(text);
        match.hasMatch() && (match.capturedStart() == 0 ? whole(match, text, nthName) : true)) {
        const QString argument = match.captured(1).toLower();
        if (argument == u"odd")
            return QStringLiteral("(position() >= 1) and (((position()-1) mod 2) = 0)");
        if (argument == u"even")
            return QStringLiteral("(position() mod 2) = 0");
        return QStringLiteral("position() = ") + match.captured(1);
    }
    const QRegularExpression &containsName = patterns().containsName;
    if (const auto match = patterns().contains.match(text);
        match.hasMatch() && (match.capturedStart() == 0 ? whole(match, text, containsName) : true))
        return QStringLiteral("contains(., ") + literal(match.captured(1)) + u')';
    if (nthName.match(text).hasMatch() || containsName.match(text).hasMatch())
        return fail();
    return std::nullopt;
}

// An attribute, :not() or pseudo-class condition at the front of `rest`.
std::optional<QString> PartReader::attributeNotOrPseudoCondition(QString &rest)
{
    if (const auto match = consume(patterns().attributeWithOperator, rest)) {
        const QString a = unescaped(match->captured(1));
        if (!isName(a))
            return fail();
        QString value = match->captured(3);
        value.replace(patterns().quotes, QStringLiteral("\\1"));
        value = unescaped(value);
        const QString op = match->captured(2);
        const QString v = literal(value);
        if (op == u"=")
            return QStringLiteral("@") + a + QStringLiteral(" = ") + v;
        if (op == u"|=")
            return QStringLiteral("(@") + a + QStringLiteral(" = ") + v + QStringLiteral(" or starts-with(@") + a +
                   QStringLiteral(",concat(") + v + QStringLiteral(", '-')))");
        // Containing, starting or ending with nothing, or holding the empty
        // word, is true of no element, as in style sheets.
        if (value.isEmpty())
            return QStringLiteral("false()");
        if (op == u"~=")
            return QStringLiteral("contains(concat(' ', @") + a + QStringLiteral(", ' '),concat(' ', ") + v +
                   QStringLiteral(", ' '))");
        if (op == u"^=")
            return QStringLiteral("starts-with(@") + a + QStringLiteral(", ") + v + u')';
        if (op == u"$=")
            return QStringLiteral("substring(@") + a + QStringLiteral(", string-length(@") + a +
                   QStringLiteral(") - string-length(") + v + QStringLiteral(") + 1, string-length(") + v +
                   QStringLiteral(")) = ") + v;
        return QStringLiteral("contains(@") + a + QStringLiteral(", ") + v + u')';
    }
    if (const auto match = consume(patterns().bareAttribute, rest)) {
        const QString name = match->captured(1).trimmed();
        if (!isName(name))
            return fail();
        return QStringLiteral("@") + name;
    }
    if (rest.startsWith(u'['))
        return std::nullopt;
    if (const auto match = consume(patterns().notPseudoClass, rest)) {
        if (const auto condition = notArgumentCondition(match->captured(1)))
            return QStringLiteral("not(") + *condition + u')';
        return std::nullopt;
    }
    if (const auto match = consume(patterns().pseudoClass, rest))
        return pseudoClassCondition(match->captured(1));
    return std::nullopt;
}

// The argument is one simple selector, read whole; an unrecognised
// pseudo-class gives no condition, as it does outside :not().
std::optional<QString> PartReader::notArgumentCondition(const QString &written)
{
    const QString argument = written.trimmed();
    QString rest = argument;
    if (const auto condition = attributeNotOrPseudoCondition(rest))
        return rest.isEmpty() ? condition : fail();
    if (unreadable)
        return std::nullopt;
    if (rest.isEmpty() && argument.startsWith(u':'))
        return std::nullopt; // an unrecognised pseudo-class
    if (const auto match = patterns().element.match(argument); match.hasMatch()) {
        const QString name = match.captured(1);
        if (match.capturedLength() != argument.size() || !isStepName(name, QString()))
            return fail();
        return QStringLiteral("self::") + name;
    }
    rest = argument;
    if (const auto condition = idOrClassCondition(rest))
        return rest.isEmpty() ? condition : fail();
    return fail();
}

QString combinatorStep(QString &rest)
{
    // In "a > b" the spaces around the sign are absorbed and > is captured. In "a b" the space
    // itself is captured, which falls through to the descendant step.
    const auto match = consume(patterns().combinator, rest);
    if (!match)
        return {};
    const QString combinator = match->captured(1);
    if (combinator == u">")
        return QStringLiteral("/");
    // Takes the very next sibling whatever its name and only then tests the name: h1 + p gives
    // //h1/following-sibling::*[1]/self::p.
    if (combinator == u"+")
        return QStringLiteral("/following-sibling::*[1]/self::");
    if (combinator == u"~")
        return QStringLiteral("/following-sibling::");
    return QStringLiteral("//");
}

Result<QString> convertPart(const QString &part)
{
    const auto unsupported = [&] { return Result<QString>::failure(CSSError::UnsupportSyntax(part)); };
    QString output = QStringLiteral("//");
    // White space around a part, line breaks included, is no part of it.
    QString rest = part.trimmed();
    PartReader reader;
    QString combinator;
    while (!rest.isEmpty()) {
        const QString noted = rest;
        rest = rest.trimmed();
        const std::optional<QString> element = reader.elementStep(rest);
        QStringList conditions;
        while (const auto condition = idOrClassCondition(rest))
            conditions << *condition;
        while (const auto condition = reader.attributeNotOrPseudoCondition(rest))
            conditions << *condition;
        if (reader.unreadable || !element)
            return unsupported();
        combinator = combinatorStep(rest);
        output += *element;
        if (!conditions.isEmpty())
            output += u'[' + conditions.join(QStringLiteral(" and ")) + u']';
        output += combinator;
        if (rest == noted)
            return unsupported();
    }
    // A combinator needs a step after it.
    if (!combinator.isEmpty())
        return unsupported();
    return Result<QString>::success(output);
}

// Each part converted and written after `prefix`, joined as an XPath union.
// Only a selector that is empty as a whole converts to nothing ("//"); a part
// of a group that is empty or blank (a trailing or doubled comma) is an error.
Result<QString> convertGroup(const QString &selector, const QString &prefix)
{
    if (selector.isEmpty())
        return Result<QString>::success(prefix + QStringLiteral("//"));
    QStringList converted;
    for (const QString &part : selector.split(u',')) {
        if (part.trimmed().isEmpty())
            return Result<QString>::failure(CSSError::UnsupportSyntax(part));
        Result<QString> xpath = convertPart(part);
        if (!xpath.has_value())
            return xpath;
        converted << prefix + *xpath;
    }
    return Result<QString>::success(converted.join(QStringLiteral(" | ")));
}

} // namespace

Result<QString> CSS::toXPath(const QString &selector)
{
    return convertGroup(selector, QString());
}

Result<QString> CSS::toRelativeXPath(const QString &selector)
{
    return convertGroup(selector, QStringLiteral("."));
}
