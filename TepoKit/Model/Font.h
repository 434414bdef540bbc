#pragma once

#include <QFont>

// The fonts of the interface: the system font at a size and weight, scaled for
// the preferred text size (PreferredTextSize). Each getter makes a new font,
// so a font read after the text size changed has the new size.
class Font {
public:
    Font() = default;

    QFont body() const;       // 16 pt regular, body style
    QFont boldBody() const;   // 16 pt bold, body style
    QFont italicBody() const; // 16 pt italic, body style
    QFont name() const;       // 17 pt semibold, headline style
    QFont username() const;   // 14 pt medium, headline style
    QFont time() const;       // 11 pt regular, headline style
    QFont loading() const;    // 15 pt bold, body style

private:
    qreal m_bodySize = 16.0;
};
