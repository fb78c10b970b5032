/*
 * Scans text one code point at a time: scanPlainText decodes at a byte offset, asks refused about
 * the result and stops at the first fault, which textFaultWords turns into the end of a message.
 * Two helpers work on raw bytes instead: utf16Refusal looks at no more than the first two, and
 * textLines cuts the text without validating it. The views textLines returns point into the
 * caller's buffer, so that buffer must outlive them. Nothing is shared between calls except
 * constant tables.
 */
#include "plain_text.h"

#include <algorithm>
#include <array>

namespace plain_text {
namespace {

struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 0; // 0: not valid UTF-8 here
};

// The lead bytes of multi-byte sequences and the range their second byte
// must lie in, so that no overlong form, surrogate or code point past
// U+10FFFF is valid (the table of RFC 3629, section 4).
struct LeadRange {
    std::uint8_t first, last;
    std::size_t length;
    std::uint8_t secondLow, secondHigh;
};

constexpr std::array<LeadRange, 8> LeadRanges{{
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
}};

// Needs at least one byte, since bytes[0] is read unchecked; the loop condition in scanPlainText
// ensures it.
Decoded decodeUtf8(std::string_view bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    if (lead < 0x80)
        return {lead, 1};
    const auto range = std::ranges::find_if(
        LeadRanges, [lead](const LeadRange& r) { return lead >= r.first && lead <= r.last; });
    // Stray continuation bytes and leads such as 0xC0 or 0xF5 match no row. The size test must
    // precede the read of bytes[1].
    if (range == LeadRanges.end() || bytes.size() < range->length)
        return {};
    const auto second = static_cast<std::uint8_t>(bytes[1]);
    if (second < range->secondLow || second > range->secondHigh)
        return {};
    // The shift leaves the lead's payload bits: masks 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4.
    // For E2 80 A8 the code goes 0x2, 0x80, 0x2028.
    char32_t code = lead & (0x7F >> range->length);
    for (std::size_t i = 1; i < range->length; ++i) {
        const auto next = static_cast<std::uint8_t>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, range->length};
}

constexpr std::array<char32_t, 12> BidirectionalControls{
    0x061C, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069,
};

// Tab, CR and LF count as controls too, so text must be split into lines and fields before it is
// scanned.
std::optional<TextFaultKind> refused(char32_t code) {
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
        return TextFaultKind::Control;
    if (code == 0x2028 || code == 0x2029)
        return TextFaultKind::Separator;
    if (std::ranges::find(BidirectionalControls, code) != BidirectionalControls.end())
        return TextFaultKind::Bidirectional;
    return std::nullopt;
}

// Holds only for values up to 0xFF: "U+00E9" loses its first four characters and becomes "0xE9".
std::string byteText(char32_t byte) {
    return "0x" + codePointText(byte).substr(4);
}

} // namespace

std::optional<std::string> utf16Refusal(std::string_view bytes) {
    std::string_view form;
    if (bytes.starts_with("\xFF\xFE"))
        form = "little-endian, with a byte-order mark";
    else if (bytes.starts_with("\xFE\xFF"))
        form = "big-endian, with a byte-order mark";
    else if (bytes.size() >= 2 && bytes[0] != '\0' && bytes[1] == '\0')
        form = "little-endian, without a byte-order mark";
    else if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0')
        form = "big-endian, without a byte-order mark";
    else
        return std::nullopt;
    return "saved as UTF-16 (" + std::string(form) +
           "), not UTF-8; save it again as UTF-8 (in Notepad: Save as, Encoding: UTF-8)";
}

std::vector<std::string_view> textLines(std::string_view text) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Without a further line break find gives npos, which the minimum turns into the rest of
        // the text. "a\r\n\nb" yields "a", an empty line and "b".
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

TextScan scanPlainText(std::string_view utf8) {
    TextScan scan;
    // The count rises only after a character passes, so at a fault it excludes the faulty one. In
    // "aé" followed by ESC, the fault is at byte 4, character 3.
    for (std::size_t at = 0; at < utf8.size(); ++scan.characters) {
        const Decoded decoded = decodeUtf8(utf8.substr(at));
        if (!decoded.length) {
            scan.fault = TextFault{TextFaultKind::InvalidUtf8, at + 1, scan.characters + 1,
                                   static_cast<std::uint8_t>(utf8[at])};
            return scan;
        }
        if (const auto kind = refused(decoded.codePoint)) {
            scan.fault = TextFault{*kind, at + 1, scan.characters + 1, decoded.codePoint};
            return scan;
        }
        at += decoded.length;
    }
    return scan;
}

std::string codePointText(char32_t code) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Digits are taken from the low end and put in front; the size test pads with zeros, so 0
    // gives "U+0000".
    for (; code || hex.size() < 4; code >>= 4)
        hex.insert(hex.begin(), digits[code & 0xF]);
    return "U+" + hex;
}

std::string textFaultWords(const TextFault& fault, std::string_view within) {
    const std::string where =
        " at character " + std::to_string(fault.character) + std::string(within);
    const std::string code = " (" + codePointText(fault.codePoint) + ")";
    switch (fault.kind) {
    case TextFaultKind::InvalidUtf8:
        return "invalid UTF-8 at byte " + std::to_string(fault.byte) + std::string(within) + " (" +
               byteText(fault.codePoint) + ", which begins no whole UTF-8 character)";
    case TextFaultKind::Control:
        return "a control character" + code + where;
    case TextFaultKind::Separator:
        return std::string(fault.codePoint == 0x2028 ? "a line separator"
                                                     : "a paragraph separator") +
               code + where + ", which would break the line";
    case TextFaultKind::Bidirectional:
        return "a bidirectional control" + code + where +
               ", which would change the order in which the text is shown";
    }
    return {};
}

// Positions count from 1 and the arguments are lengths, so plain addition suffices: byte 1 after a
// 7-byte prefix becomes byte 8.
TextFault shifted(TextFault fault, std::size_t bytes, std::size_t characters) {
    fault.byte += bytes;
    fault.character += characters;
    return fault;
}

} // namespace plain_text
