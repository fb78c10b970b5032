/*
 * Reads lines of the form element, tab, description into a DescriptionFile, gathering errors
 * instead of stopping at the first bad line. readDescriptions deals with the file itself (absent,
 * a broken link, unreadable) and hands its bytes to parseDescriptions, which feeds the lines that
 * are not empty to one Checker and takes the result from it at the end. undescribedElements then
 * tells which elements got no description, and cppStringLiteral makes a text fit for C++ source.
 */
#include "descriptions.h"

#include "picture_files.h"
#include "plain_text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace picture_check {
namespace {

using plain_text::scanPlainText;
using plain_text::shifted;
using plain_text::TextFault;
using plain_text::TextFaultKind;
using plain_text::textFaultWords;
using plain_text::textLines;
using plain_text::TextScan;
using plain_text::utf16Refusal;

// What to do about a refused character.
std::string_view advice(TextFaultKind kind) {
    switch (kind) {
    case TextFaultKind::InvalidUtf8:
        return "save the file as UTF-8";
    case TextFaultKind::Control:
        return "write each description on one line, with one tab after the element and no other "
               "tab or control character";
    // Grouped without a default, so that a compiler can warn when a new kind is not handled; these
    // take the general advice below.
    case TextFaultKind::Separator:
    case TextFaultKind::Bidirectional:
        break;
    }
    return "write the description without it";
}

// Also true of an empty text, where the search finds nothing either.
bool blank(std::string_view text) {
    return text.find_first_not_of(" ") == std::string_view::npos;
}

// Holds the state that must last from line to line: the descriptions accepted so far and where
// they stood, which is how a duplicate is found. Lines go in by rising number, and take() comes
// last because it moves the result out.
class Checker {
public:
    Checker(const std::string& file, std::span<const std::string_view> elements)
        : file_(file)
        , elements_(elements) {}

    // Reports at most one fault for a line, the first in the order of the tests: characters,
    // length, tab, element name, duplicate, empty words. The character scan comes first because
    // the messages further down quote the name.
    void line(std::string_view text, int number) {
        number_ = number;
        // A tab byte is never part of a longer UTF-8 character, so the
        // element and the words are checked apart, and any other tab with them.
        const std::size_t tab = text.find('\t');
        // Without a tab, tab is npos and head is the whole line, so its characters are still
        // checked before the missing tab is reported.
        const std::string_view head = text.substr(0, tab);
        const TextScan element = scanPlainText(head);
        if (element.fault)
            return refuse(*element.fault);
        std::size_t characters = element.characters;
        if (tab != std::string_view::npos) {
            const TextScan words = scanPlainText(text.substr(tab + 1));
            // The scan counted from the start of the words, so its place is moved to count from
            // the start of the line, in bytes and in characters. After "Image1" and a tab both
            // move by 7; they differ when the head holds a character of several bytes.
            if (words.fault)
                return refuse(shifted(*words.fault, tab + 1, characters + 1));
            // The 1 is the tab, which neither scan saw.
            characters += 1 + words.characters;
        }
        if (characters > MaxDescriptionLineCharacters)
            return fail(DescriptionFault::TooLong,
                        "the line is " + std::to_string(characters) + " characters long; at most " +
                            std::to_string(MaxDescriptionLineCharacters) + " are allowed");
        if (tab == std::string_view::npos)
            return fail(DescriptionFault::NoTab,
                        "no tab on the line; write the element (Image1 to Image10), one tab, "
                        "then the description");
        const std::string name(head);
        const std::string_view words = text.substr(tab + 1);
        // The message quotes the first and last element, so the list of elements must not be
        // empty.
        if (std::ranges::find(elements_, name) == elements_.end())
            return fail(DescriptionFault::UnknownElement,
                        "'" + name + "' is not a picture element; use " +
                            std::string(elements_.front()) + " to " +
                            std::string(elements_.back()));
        // Only accepted lines are searched: a line refused earlier does not make a later, good one
        // a duplicate. The first description stays and the second is refused.
        const auto earlier = std::ranges::find(result_.descriptions, name, &Description::element);
        if (earlier != result_.descriptions.end())
            return fail(DescriptionFault::Duplicate,
                        name + " is described twice (first on line " +
                            std::to_string(lines_[earlier - result_.descriptions.begin()]) +
                            "); keep one line per element");
        if (blank(words))
            return fail(DescriptionFault::EmptyText,
                        "the description of " + name +
                            " is empty; write what the picture shows, or leave the line out");
        // Both lists grow together, since the duplicate message uses a description's index to look
        // up its line number.
        result_.descriptions.push_back({name, std::string(words)});
        lines_.push_back(number);
    }

    DescriptionFile take() { return std::move(result_); }

    // For faults of the whole file: line number 0, and no line in the message.
    void failFile(DescriptionFault fault, const std::string& what) {
        result_.errors.push_back({fault, 0, file_ + ": " + what});
    }

private:
    // Separators and bidirectional characters are reported as ControlCharacter too; only the
    // advice in the message tells the kinds apart.
    void refuse(const TextFault& fault) {
        fail(fault.kind == TextFaultKind::InvalidUtf8 ? DescriptionFault::InvalidUtf8
                                                      : DescriptionFault::ControlCharacter,
             textFaultWords(fault, " of the line") + "; " + std::string(advice(fault.kind)));
    }

    void fail(DescriptionFault fault, const std::string& what) {
        result_.errors.push_back(
            {fault, number_, file_ + ":" + std::to_string(number_) + ": " + what});
    }

    // A reference, not a copy, so the caller's string must outlive the checker.
    const std::string& file_;
    std::span<const std::string_view> elements_;
    DescriptionFile result_;
    std::vector<int> lines_; // where each description was found
    int number_ = 0;
};

} // namespace

DescriptionFile parseDescriptions(std::string_view text, const std::string& file,
                                  std::span<const std::string_view> elements) {
    Checker checker(file, elements);
    if (const auto refusal = utf16Refusal(text)) {
        checker.failFile(DescriptionFault::Utf16, "the file is " + *refusal);
        return checker.take();
    }
    int number = 0;
    // Empty lines are skipped but counted, so that the numbers match those in an editor. A line of
    // spaces is not empty and is refused for having no tab.
    for (const std::string_view line : textLines(text))
        if (++number; !line.empty())
            checker.line(line, number);
    return checker.take();
}

DescriptionFile readDescriptions(const std::string& path,
                                 std::span<const std::string_view> elements) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    DescriptionFile result;
    // symlink_status does not follow the link, so a link to nothing counts as present here and
    // gets its own message below instead of passing for an absent file.
    if (!fs::exists(fs::symlink_status(file, ec))) {
        result.absent = true;
        // Looks for misnamed files to hint at, such as "Descriptions.txt.txt". With the error code
        // given, a folder that cannot be opened yields no entries and no exception.
        for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
            std::string name = entry.path().filename().string();
            std::string lower = name;
            std::ranges::transform(lower, lower.begin(), [](unsigned char c) {
                return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
            });
            if (lower.starts_with("description"))
                result.lookalikes.push_back(std::move(name));
        }
        // Directory order is unspecified; sorting keeps the warnings the same from run to run.
        std::ranges::sort(result.lookalikes);
        return result;
    }
    const auto unreadable = [&](const std::string& why) {
        result.errors.push_back({DescriptionFault::Unreadable, 0,
                                 path + ": " + why +
                                     "; the descriptions are a UTF-8 text file of that name beside "
                                     "the pictures (see the README's template)"});
        return result;
    };
    if (fs::is_symlink(fs::symlink_status(file, ec)) && !fs::exists(file, ec))
        return unreadable("it is a symbolic link to " + fs::read_symlink(file, ec).string() +
                          ", which does not exist");
    std::string why;
    const auto bytes = readFileBytes(path, why);
    if (!bytes)
        return unreadable("cannot read it: " + why);
    return parseDescriptions(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path,
        elements);
}

// The result follows the order of elements, not that of the file; for an absent file it is all of
// them.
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
        // Unsigned first, because char may be signed and a negative value would index outside the
        // octal digits.
        const auto byte = static_cast<std::uint8_t>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Three octal digits, so that no following character joins the escape.
            literal += '\\';
            // The top two bits, then three and three: "é", the bytes C3 A9, becomes \303\251,
            // which keeps the generated source plain ASCII.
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
