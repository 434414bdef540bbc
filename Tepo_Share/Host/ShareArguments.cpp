/*
 * Reads the arguments in one pass from left to right and stops at the first one it can't accept.
 * What it accepts becomes extension items with a single attachment, wrapped in QVariants, the form
 * in which ShareViewController unpacks them. Links are checked and built during the pass; texts
 * are only wrapped in loaders, so their content is delivered when an item is loaded.
 */
#include "Tepo_Share/Host/ShareArguments.h"

#include "Platform/Core/ExtensionContext.h"
#include "Platform/Core/UniformType.h"

#include <QUrl>

namespace {

QVariant urlItem(const QUrl &url, const std::optional<QString> &title)
{
    auto item = std::make_shared<ExtensionItem>();
    // Without a title the field stays unset and ShareViewController uses its default link title.
    // An empty title still counts as given.
    if (title)
        item->attributedContentText = ExtensionItem::AttributedText{*title, {}};
    item->attachments =
        QList<std::shared_ptr<ItemProvider>>{std::make_shared<ItemProvider>(QVariant(url), UniformType::url)};
    return ExtensionContext::item(item);
}

QVariant textItem(ItemProvider::Loader loader)
{
    auto provider = std::make_shared<ItemProvider>();
    provider->registerItem(UniformType::plainText, std::move(loader));
    auto item = std::make_shared<ExtensionItem>();
    item->attachments = QList<std::shared_ptr<ItemProvider>>{provider};
    return ExtensionContext::item(item);
}

} // namespace

bool ShareArguments::isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString ShareArguments::usage()
{
    return QStringLiteral("usage: tepo-share [--url URL [--title TITLE]] [--text TEXT] [-] [URL or TEXT]...");
}

ShareArguments::Parsed ShareArguments::parse(const QStringList &arguments, std::function<QString()> readStandardInput)
{
    Parsed parsed;
    auto fail = [&parsed](const QString &message) {
        // Drops the items gathered so far, so a result never holds both items and an error.
        parsed.inputItems.clear();
        parsed.error = message;
        return parsed;
    };
    if (arguments.isEmpty())
        return fail(QStringLiteral("nothing to share"));
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        // The value after an option, consumed.
        auto value = [&]() -> std::optional<QString> {
            // Moves index onto the value, and the loop's own increment then steps past it. The
            // value may look like an option: "--text --url" shares the text "--url".
            if (index + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++index);
        };
        if (argument == QLatin1String("--url")) {
            const std::optional<QString> address = value();
            if (!address)
                return fail(QStringLiteral("--url needs an address"));
            if (!isWebAddress(*address))
                return fail(QStringLiteral("not an http or https address: %1").arg(*address));
            std::optional<QString> title;
            // Peeks before consuming, since a title counts only directly after its address. For
            // "--url U --title T" index goes from 0 to 1 at U, 2 at --title and 3 at T.
            if (index + 1 < arguments.size() && arguments.at(index + 1) == QLatin1String("--title")) {
                ++index;
                title = value();
                if (!title)
                    return fail(QStringLiteral("--title needs a text"));
            }
            parsed.inputItems.append(urlItem(QUrl(*address, QUrl::StrictMode), title));
        } else if (argument == QLatin1String("--title")) {
            return fail(QStringLiteral("--title belongs after --url URL"));
        } else if (argument == QLatin1String("--text")) {
            const std::optional<QString> text = value();
            if (!text)
                return fail(QStringLiteral("--text needs a text"));
            // The loader keeps its own copy of the text because it can run after parse() has
            // returned.
            parsed.inputItems.append(textItem([text = *text] { return QVariant(text); }));
        } else if (argument == QLatin1String("-")) {
            parsed.inputItems.append(textItem(
                [readStandardInput] { return QVariant(readStandardInput ? readStandardInput() : QString()); }));
        } else if (argument.startsWith(QLatin1Char('-'))) {
            // The lone "-" has to be matched before this test, which would catch it too. A text
            // such as "-5" can only be given after --text.
            return fail(QStringLiteral("unknown option: %1").arg(argument));
        } else if (isWebAddress(argument)) {
            parsed.inputItems.append(urlItem(QUrl(argument, QUrl::StrictMode), std::nullopt));
        } else {
            parsed.inputItems.append(textItem([argument] { return QVariant(argument); }));
        }
    }
    return parsed;
}
