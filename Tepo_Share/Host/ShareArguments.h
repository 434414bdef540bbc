#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

// How another program hands things to tepo-share: one extension item per
// argument.
//   --url URL [--title TITLE]   a link (http or https) with its page title
//   --text TEXT                 a piece of text
//   -                           text read from standard input
//   anything else               a well-formed http or https address is a
//                               link without a title, other words are text
// Titles and texts are data: kept as plain characters, never interpreted.
class ShareArguments {
public:
    struct Parsed {
        // Extension items (ExtensionContext::item) in the order given.
        QVariantList inputItems;
        // Set when the arguments could not be read; nothing is shared then.
        std::optional<QString> error;
    };

    // `arguments` without the program's name. `readStandardInput` is called
    // when a "-" item is loaded, on the provider's worker thread.
    static Parsed parse(const QStringList &arguments, std::function<QString()> readStandardInput);

    // A link tepo-share takes: absolute http or https with a host.
    static bool isWebAddress(const QString &text);
    static QString usage();
};
