/*
 * Converts text to and from bytes in the encoding a numeric identifier stands for, and looks up
 * that encoding's IANA name. The number first becomes an ICU converter name, then a converter that
 * stops at the first bad character, and that runs twice: once to measure the result, once to fill
 * a buffer of exactly that size. Non-lossy ASCII, well-formed UTF-8 when encoding, and the
 * byte-order mark of UTF-16 are handled here before ICU is asked. A failure at any step gives none
 * instead of partial output.
 */
#include "TepoKit/HTMLReader/StringEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <limits>
#include <memory>

namespace {

// ICU counts in 32-bit integers; four bytes a character must still fit.
constexpr qsizetype kLongestText = std::numeric_limits<int32_t>::max() / 4;

// The ICU converter of an identifier; null for one without a converter
// (the non-lossy ASCII form is converted by hand).
const char *converterName(quint64 raw)
{
    // The numbers must stay in step with the constants in the header. 7, the non-lossy ASCII form,
    // falls to the default, so callers have to handle it before they take null to mean
    // unsupported.
    switch (raw) {
    case 1:
        return "US-ASCII";
    case 3:
        return "EUC-JP";
    case 4:
        return "UTF-8";
    case 5:
        return "ISO-8859-1";
    case 8:
        return "Shift_JIS";
    case 9:
        return "ISO-8859-2";
    case 10:
        return "UTF-16";
    case 11:
        return "windows-1251";
    case 12:
        return "windows-1252";
    case 13:
        return "windows-1253";
    case 14:
        return "windows-1254";
    case 15:
        return "windows-1250";
    case 21:
        return "ISO-2022-JP";
    case 30:
        return "macintosh";
    case 0x90000100:
        return "UTF-16BE";
    case 0x94000100:
        return "UTF-16LE";
    case 0x8c000100:
        return "UTF-32";
    case 0x98000100:
        return "UTF-32BE";
    case 0x9c000100:
        return "UTF-32LE";
    default:
        return nullptr;
    }
}

struct ConverterCloser {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first character it cannot convert, in
// either direction, instead of substituting one.
Converter openStrictConverter(const char *name)
{
    // ICU calls do nothing when handed a status that already holds a failure, so one check after
    // both callbacks are set covers the pair.
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status))
        return nullptr;
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

std::optional<QByteArray> encodeNonLossyASCII(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        // The backslash is doubled because it starts every escape; left single, it would be read
        // back as the start of one.
        if (unit == u'\\') {
            bytes += "\\\\";
        } else if (unit < 0x80) {
            bytes += char(unit);
        } else if (unit <= 0xff) {
            // Units 0x80 to 0xff take three octal digits: U+00E9 is 233, written \351.
            bytes += QByteArray("\\") + QByteArray::number(unit, 8).rightJustified(3, '0');
        } else {
            bytes += QByteArray("\\u") + QByteArray::number(unit, 16).rightJustified(4, '0');
        }
    }
    return bytes;
}

// Reverses encodeNonLossyASCII. A byte of 0x80 or above, or a backslash that starts no complete
// escape, fails the whole text.
std::optional<QString> decodeNonLossyASCII(const QByteArray &bytes)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x80)
            return std::nullopt;
        if (c != '\\') {
            text += QChar(c);
            continue;
        }
        bool ok = false;
        if (i + 1 < bytes.size() && bytes[i + 1] == '\\') {
            text += u'\\';
            i += 1;
        } else if (i + 5 < bytes.size() && bytes[i + 1] == 'u') {
            const uint unit = bytes.mid(i + 2, 4).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            text += QChar(char16_t(unit));
            // Skips the u and four digits; the loop's own increment steps past the backslash.
            i += 5;
        } else if (i + 3 < bytes.size()) {
            const uint unit = bytes.mid(i + 1, 3).toUInt(&ok, 8);
            // Three octal digits reach 511 (\777), but this form only carries values up to 255.
            if (!ok || unit > 0xff)
                return std::nullopt;
            text += QChar(char16_t(unit));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return text;
}

} // namespace

std::optional<QByteArray> StringEncoding::ianaCharSetName() const
{
    const char *name = converterName(m_raw);
    if (!name)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const char *iana = ucnv_getStandardName(name, "IANA", &status);
    if (U_FAILURE(status) || !iana)
        return std::nullopt;
    return QByteArray(iana);
}

std::optional<QByteArray> StringEncoding::encode(const QString &text) const
{
    // Checked first, since the lengths are narrowed to int32_t for ICU further down.
    if (text.size() > kLongestText)
        return std::nullopt;
    // Must come before the name lookup, which has no converter for this identifier and would give
    // none.
    if (m_raw == nonLossyASCII.m_raw)
        return encodeNonLossyASCII(text);
    // The common case without a converter: Qt gives the same bytes for any
    // text without unpaired surrogates, which UTF-8 cannot carry.
    if (m_raw == utf8.m_raw && text.isValidUtf16())
        return text.toUtf8();
    const char *name = converterName(m_raw);
    if (!name)
        return std::nullopt;
    if (m_raw == utf16.m_raw) {
        // A byte-order mark and the machine's order, as the platform writes
        // it and as libxml2's "UTF-16" reads it.
        auto body = StringEncoding::utf16LittleEndian.encode(text);
        // The body comes from the little-endian encoding, which adds no mark, so the mark FF FE in
        // front matches it: "A" gives FF FE 41 00.
        if (!body)
            return std::nullopt;
        return QByteArray("\xff\xfe", 2) + *body;
    }
    Converter converter = openStrictConverter(name);
    if (!converter)
        return std::nullopt;
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    UErrorCode status = U_ZERO_ERROR;
    // Measuring pass: with no buffer, ICU returns the length needed and reports an overflow, which
    // is the expected outcome here. A character the encoding lacks shows up as a different
    // failure.
    const int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, source, int32_t(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QByteArray bytes(needed, Qt::Uninitialized);
    // The overflow left by the measuring pass must be cleared, or the second call would return
    // without writing.
    status = U_ZERO_ERROR;
    ucnv_fromUChars(converter.get(), bytes.data(), needed, source, int32_t(text.size()), &status);
    // The buffer has no room for a terminating zero, which ICU reports as a warning; the byte
    // array keeps its own length.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    return bytes;
}

qsizetype StringEncoding::lengthOfBytes(const QString &text) const
{
    // Does the full conversion, so it costs as much as encode, and a byte-order mark counts: "A"
    // in UTF-16 is 4 bytes. 0 can mean empty text as well as failure.
    const auto bytes = encode(text);
    return bytes ? bytes->size() : 0;
}

std::optional<QString> StringEncoding::decode(const QByteArray &bytes) const
{
    if (bytes.size() > kLongestText)
        return std::nullopt;
    if (m_raw == nonLossyASCII.m_raw)
        return decodeNonLossyASCII(bytes);
    const char *name = converterName(m_raw);
    if (!name)
        return std::nullopt;
    Converter converter = openStrictConverter(name);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Same two passes as encode, but the length is in UTF-16 units, so a character outside the BMP
    // counts as two. Malformed or truncated bytes already fail here.
    const int32_t needed =
        ucnv_toUChars(converter.get(), nullptr, 0, bytes.constData(), int32_t(bytes.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QString text(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()), needed, bytes.constData(),
                  int32_t(bytes.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    return text;
}
