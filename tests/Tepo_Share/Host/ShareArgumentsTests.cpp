/*
 * Checks how command-line arguments turn into share items, and which argument lists are refused.
 * For accepted lists, describe() loads every resulting item the way a receiver would and writes it
 * as a short string, so a case can compare whole lists, order included. Refused lists must give an
 * error and no items.
 */
#include "Tepo_Share/Host/ShareArguments.h"

#include "Platform/Core/ExtensionContext.h"
#include "Platform/Core/UniformType.h"

#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

// What one extension item offers, loaded: "url <address> [title]" or
// "text <text>".
QString describe(const QVariant &input)
{
    const auto item = input.value<std::shared_ptr<ExtensionItem>>();
    // A variant of another type gives a null pointer here. The "?" matches no expected string, so
    // the case fails with a readable difference instead of a crash.
    if (!item || !item->attachments || item->attachments->size() != 1)
        return QStringLiteral("?");
    const auto provider = item->attachments->first();
    const bool isURL = provider->hasItemConformingToTypeIdentifier(UniformType::url);
    std::optional<QVariant> loaded;
    bool onMainThread = true;
    provider->loadItem(isURL ? UniformType::url : UniformType::text, {},
                       [&](const QVariant &value, const std::optional<QString> &) {
                           onMainThread = QThread::currentThread() == qApp->thread();
                           loaded = value;
                       });
    // Fails when no value arrives while the event loop runs, and also when the callback ran on the
    // main thread.
    if (!runUntil([&] { return loaded.has_value(); }) || onMainThread)
        return QStringLiteral("not loaded on a worker");
    if (isURL) {
        QString text = QStringLiteral("url ") + loaded->toUrl().toString();
        if (item->attributedContentText)
            text += QStringLiteral(" [") + item->attributedContentText->string + QStringLiteral("]");
        return text;
    }
    return QStringLiteral("text ") + loaded->toString();
}

TEST(ShareArguments, EachArgumentBecomesOneItem)
{
    const struct {
        QStringList arguments;
        QStringList expected;
    } cases[] = {
        {{"--url", "https://example.org/a", "--title", "A page"}, {"url https://example.org/a [A page]"}},
        {{"--url", "http://example.org/b"}, {"url http://example.org/b"}},
        {{"--text", "--url is just words here"}, {"text --url is just words here"}},
        {{"-"}, {"text from standard input"}},
        {{"https://example.org/c", "some words", "ftp://example.org/d", "example.org"},
         {"url https://example.org/c", "text some words", "text ftp://example.org/d", "text example.org"}},
        {{"--text", "$(rm -rf ~) <b>x</b>", "--url", "https://example.org/a", "--title", ""},
         {"text $(rm -rf ~) <b>x</b>", "url https://example.org/a []"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ShareArguments::Parsed parsed =
            ShareArguments::parse(c.arguments, [] { return QStringLiteral("from standard input"); });
        // The message is evaluated only when the assertion fails, so the error is dereferenced
        // only when there is one.
        ASSERT_FALSE(parsed.error) << parsed.error->toStdString();
        QStringList described;
        for (const QVariant &input : parsed.inputItems)
            described.append(describe(input));
        EXPECT_EQ(described, c.expected);
    }
}

TEST(ShareArguments, ArgumentsThatAreNeitherLinkNorTextAreRefused)
{
    // One bad argument refuses the whole list: "fine words" would be accepted alone, but with "-x"
    // after it no item may remain.
    const QStringList cases[] = {
        {},
        {"--url"},
        {"--url", "not an address"},
        {"--url", "javascript:alert(1)"},
        {"--url", "https://example.org/a", "--title"},
        {"--title", "alone"},
        {"--text"},
        {"--verbose"},
        {"fine words", "-x"},
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        // None of these lists holds a lone "-", so the reader for standard input can be left
        // empty.
        const ShareArguments::Parsed parsed = ShareArguments::parse(arguments, {});
        EXPECT_TRUE(parsed.error);
        EXPECT_TRUE(parsed.inputItems.isEmpty());
    }
}

} // namespace
