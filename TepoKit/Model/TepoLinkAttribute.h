#pragma once

#include <QString>
#include <QTextFormat>

// The attribute of display text that marks a link; its value is the link's
// URL (TextAttributes::link). When the text is laid out, the URL travels in
// the character format's anchor and in the property below.
struct TepoLinkAttribute {
    static inline const QString name = QStringLiteral("TepoLinkAttribute");
    static constexpr int formatProperty = QTextFormat::UserProperty + 0x7e90;
};
