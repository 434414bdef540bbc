#pragma once

#include "Platform/Core/ItemProvider.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

// One item handed to an extension: its text (a page title for a link) and
// the providers of what is shared. A plain value apart from the providers,
// which are shared; safe to read from any thread once handed over.
class ExtensionItem {
public:
    // Text with character formats over ranges of it. `string` is the text
    // itself, without any of its formatting.
    struct AttributedText {
        QString string;
        QList<QTextLayout::FormatRange> attributes;
    };

    std::optional<AttributedText> attributedContentText;
    // None and empty differ to the host; a receiver treats both as "nothing".
    std::optional<QList<std::shared_ptr<ItemProvider>>> attachments;
};

Q_DECLARE_METATYPE(std::shared_ptr<ExtensionItem>)
