#include "descriptions.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace picture_check {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 0; // 0: not valid UTF-8 here
};

// One UTF-8 character at the start of `bytes`; overlong forms, surrogates and
// code points past U+10FFFF are not valid.
Decoded decodeUtf8(std::string_view bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    if (bytes.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, length};
}

bool isControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

std::string codePointText(char32_t code) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (; code || hex.size() < 4; code >>= 4)
        hex.insert(hex.begin(), digits[code & 0xF]);
    return "U+" + hex;
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" ") == std::string_view::npos;
}

class Checker {
public:
    Checker(const std::string& file, std::span<const std::string_view> elements)
        : file_(file)
        , elements_(elements) {}

    void line(std::string_view text, int number) {
        number_ = number;
        std::optional<std::size_t> tab;
        std::size_t characters = 0;
        for (std::size_t at = 0; at < text.size(); ++characters) {
            const Decoded decoded = decodeUtf8(text.substr(at));
            if (!decoded.length)
                return fail(DescriptionFault::InvalidUtf8,
                            "invalid UTF-8 at byte " + std::to_string(at + 1) +
                                " of the line; save the file as UTF-8");
            if (decoded.codePoint == '\t' && !tab) {
                tab = at;
            } else if (isControl(decoded.codePoint)) {
                return fail(DescriptionFault::ControlCharacter,
                            "a control character (" + codePointText(decoded.codePoint) +
                                ") at character " + std::to_string(characters + 1) +
                                "; write each description on one line, with one tab after the "
                                "element and no other tab or control character");
            }
            at += decoded.length;
        }
        if (characters > MaxDescriptionLineCharacters)
            return fail(DescriptionFault::TooLong,
                        "the line is " + std::to_string(characters) + " characters long; at most " +
                            std::to_string(MaxDescriptionLineCharacters) + " are allowed");
        if (!tab)
            return fail(DescriptionFault::NoTab,
                        "no tab on the line; write the element (Image1 to Image10), one tab, "
                        "then the description");
        const std::string element(text.substr(0, *tab));
        const std::string_view words = text.substr(*tab + 1);
        if (std::ranges::find(elements_, element) == elements_.end())
            return fail(DescriptionFault::UnknownElement,
                        "'" + element + "' is not a picture element; use " +
                            std::string(elements_.front()) + " to " +
                            std::string(elements_.back()));
        const auto earlier =
            std::ranges::find(result_.descriptions, element, &Description::element);
        if (earlier != result_.descriptions.end())
            return fail(DescriptionFault::Duplicate,
                        element + " is described twice (first on line " +
                            std::to_string(lines_[earlier - result_.descriptions.begin()]) +
                            "); keep one line per element");
        if (blank(words))
            return fail(DescriptionFault::EmptyText,
                        "the description of " + element +
                            " is empty; write what the picture shows, or leave the line out");
        result_.descriptions.push_back({element, std::string(words)});
        lines_.push_back(number);
    }

    DescriptionFile take() { return std::move(result_); }

private:
    void fail(DescriptionFault fault, const std::string& what) {
        result_.errors.push_back(
            {fault, number_, file_ + ":" + std::to_string(number_) + ": " + what});
    }

    const std::string& file_;
    std::span<const std::string_view> elements_;
    DescriptionFile result_;
    std::vector<int> lines_; // where each description was found
    int number_ = 0;
};

} // namespace

DescriptionFile parseDescriptions(std::string_view text, const std::string& file,
                                  std::span<const std::string_view> elements) {
    if (text.starts_with(ByteOrderMark)) // as Windows Notepad saves UTF-8
        text.remove_prefix(ByteOrderMark.size());
    Checker checker(file, elements);
    for (int number = 1; !text.empty(); ++number) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.empty())
            checker.line(line, number);
    }
    return checker.take();
}

std::vector<std::string> undescribedElements(const DescriptionFile& file,
                                             std::span<const std::string_view> elements) {
    std::vector<std::string> missing;
    for (const std::string_view element : elements)
        if (std::ranges::find(file.descriptions, element, &Description::element) ==
            file.descriptions.end())
            missing.emplace_back(element);
    return missing;
}

std::string cppStringLiteral(std::string_view utf8) {
    static constexpr char octal[] = "01234567";
    std::string literal = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Three octal digits, so that no following character joins the escape.
            literal += '\\';
            literal += octal[byte >> 6];
            literal += octal[(byte >> 3) & 7];
            literal += octal[byte & 7];
        } else {
            literal += c;
        }
    }
    return literal + "\"";
}

} // namespace picture_check
