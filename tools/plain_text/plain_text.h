// The one rule for text that comes from outside the program and is shown or
// spoken as written: the web address and every description. It must be
// valid UTF-8 and hold no character that would not be shown as itself: no C0
// or C1 control, no DEL, no line or paragraph separator (one line of text),
// no bidirectional control (which would reorder what is shown).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plain_text {

enum class TextFaultKind {
    InvalidUtf8,
    Control,
    Separator,
    Bidirectional,
};

struct TextFault {
    TextFaultKind kind = TextFaultKind::InvalidUtf8;
    std::size_t byte = 0;      // where it begins, counted from 1
    std::size_t character = 0; // counted from 1; for invalid UTF-8, the character it would begin
    char32_t codePoint = 0;    // for invalid UTF-8, the byte itself
};

struct TextScan {
    std::optional<TextFault> fault; // the first one
    std::size_t characters = 0;     // the code points read before it, or all of them
};

// Why text saved as UTF-16 (Notepad's "Unicode", PowerShell's default) is
// refused and what to do, as the end of a sentence of the caller's ("the
// file is "): "saved as UTF-16 (little-endian, with a byte-order mark), not
// UTF-8; save it again as UTF-8 (...)". Told by the byte-order mark, or
// without one by the zero byte beside the first character (ASCII, as the
// start of every file read here is). None for any other text.
std::optional<std::string> utf16Refusal(std::string_view bytes);

// The lines of a text file as Linux and Windows editors save it: a UTF-8
// byte-order mark dropped, each line without its "\n" or "\r\n", and no
// line after the last line break.
std::vector<std::string_view> textLines(std::string_view text);

// One pass over the text, stopping at its first fault.
TextScan scanPlainText(std::string_view utf8);

// "U+001B", at least four hex digits.
std::string codePointText(char32_t code);

// What the fault is and where, as the end of a sentence of the caller's:
// "a control character (U+001B) at character 8", "invalid UTF-8 at byte 9
// (0xE9, which begins no whole UTF-8 character)"; `within` follows the
// position (" of the line").
std::string textFaultWords(const TextFault& fault, std::string_view within = {});

// The same fault further into a longer text: after `bytes` bytes holding
// `characters` characters.
TextFault shifted(TextFault fault, std::size_t bytes, std::size_t characters);

} // namespace plain_text
