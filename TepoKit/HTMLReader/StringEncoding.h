#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A text encoding named by the platform's numeric identifier (UTF-8 is 4,
// ISO Latin 1 is 5, ...). Conversions go through ICU; an identifier ICU
// cannot convert gives no bytes, no text and no character-set name.
class StringEncoding {
public:
    constexpr explicit StringEncoding(quint64 rawValue) : m_raw(rawValue) {}

    static const StringEncoding ascii;
    static const StringEncoding japaneseEUC;
    static const StringEncoding utf8;
    static const StringEncoding isoLatin1;
    // ASCII with backslash escapes for everything else; it has no IANA name.
    static const StringEncoding nonLossyASCII;
    static const StringEncoding shiftJIS;
    static const StringEncoding isoLatin2;
    // UTF-16 with a byte-order mark (also called `unicode`).
    static const StringEncoding utf16;
    static const StringEncoding unicode;
    static const StringEncoding windowsCP1251;
    static const StringEncoding windowsCP1252;
    static const StringEncoding windowsCP1253;
    static const StringEncoding windowsCP1254;
    static const StringEncoding windowsCP1250;
    static const StringEncoding iso2022JP;
    static const StringEncoding macOSRoman;
    static const StringEncoding utf16BigEndian;
    static const StringEncoding utf16LittleEndian;
    static const StringEncoding utf32;
    static const StringEncoding utf32BigEndian;
    static const StringEncoding utf32LittleEndian;

    constexpr quint64 rawValue() const { return m_raw; }

    // The IANA character-set name libxml2 is given; none when there is none.
    std::optional<QByteArray> ianaCharSetName() const;
    // The text's bytes; none when a character cannot be represented.
    std::optional<QByteArray> encode(const QString &text) const;
    // The byte length of the text, 0 when it cannot be represented.
    qsizetype lengthOfBytes(const QString &text) const;
    // The text the bytes spell; none when they are not valid in the encoding.
    std::optional<QString> decode(const QByteArray &bytes) const;

    friend constexpr bool operator==(StringEncoding, StringEncoding) = default;

private:
    quint64 m_raw;
};

inline constexpr StringEncoding StringEncoding::ascii{1};
inline constexpr StringEncoding StringEncoding::japaneseEUC{3};
inline constexpr StringEncoding StringEncoding::utf8{4};
inline constexpr StringEncoding StringEncoding::isoLatin1{5};
inline constexpr StringEncoding StringEncoding::nonLossyASCII{7};
inline constexpr StringEncoding StringEncoding::shiftJIS{8};
inline constexpr StringEncoding StringEncoding::isoLatin2{9};
inline constexpr StringEncoding StringEncoding::utf16{10};
inline constexpr StringEncoding StringEncoding::unicode{10};
inline constexpr StringEncoding StringEncoding::windowsCP1251{11};
inline constexpr StringEncoding StringEncoding::windowsCP1252{12};
inline constexpr StringEncoding StringEncoding::windowsCP1253{13};
inline constexpr StringEncoding StringEncoding::windowsCP1254{14};
inline constexpr StringEncoding StringEncoding::windowsCP1250{15};
inline constexpr StringEncoding StringEncoding::iso2022JP{21};
inline constexpr StringEncoding StringEncoding::macOSRoman{30};
inline constexpr StringEncoding StringEncoding::utf16BigEndian{0x90000100};
inline constexpr StringEncoding StringEncoding::utf16LittleEndian{0x94000100};
inline constexpr StringEncoding StringEncoding::utf32{0x8c000100};
inline constexpr StringEncoding StringEncoding::utf32BigEndian{0x98000100};
inline constexpr StringEncoding StringEncoding::utf32LittleEndian{0x9c000100};
