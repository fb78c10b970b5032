#include "copyright_notice.h"

#include "plain_text.h"

#include <array>

namespace picture_check {
namespace {

using plain_text::scanPlainText;
using plain_text::TextFaultKind;
using plain_text::textFaultWords;
using plain_text::textLines;
using plain_text::TextScan;
using plain_text::utf16Refusal;

constexpr std::string_view Blanks = " \t";
// What a holder's line may start with that the Copyright field says already.
constexpr std::array<std::string_view, 5> CopyrightWords{"Copyright", "COPYRIGHT", "(C)", "(c)",
                                                         "\xC2\xA9"};
constexpr std::string_view Example = "2027 Fixit Phone Repairs";

// A line of nothing but blanks gives an empty view, which the cutting of blank lines at both ends
// relies on.
std::string_view trimmedEnd(std::string_view line) {
    const std::size_t end = line.find_last_not_of(Blanks);
    return end == std::string_view::npos ? std::string_view{} : line.substr(0, end + 1);
}

std::string holderOf(std::string_view line) {
    for (bool cut = true; cut;) {
        cut = false;
        // With only blanks and colons left the search gives npos; the minimum turns that into the
        // whole length, as removing more than the view holds is undefined.
        line.remove_prefix(std::min(line.find_first_not_of(" :"), line.size()));
        for (const std::string_view word : CopyrightWords)
            if (line.starts_with(word)) {
                line.remove_prefix(word.size());
                cut = true;
            }
    }
    return std::string(line);
}

} // namespace

CopyrightNotice readCopyrightNotice(std::string_view bytes, const std::string& file) {
    CopyrightNotice notice;
    if (const auto refusal = utf16Refusal(bytes)) {
        notice.errors.push_back(file + ": the file is " + *refusal);
        return notice;
    }
    std::vector<std::string_view> lines;
    int number = 0;
    for (std::string_view line : textLines(bytes)) {
        ++number;
        // Trimmed before the scan, so a tab at the end of a line is dropped and not reported.
        line = trimmedEnd(line);
        const TextScan scan = scanPlainText(line);
        if (scan.fault) {
            const std::string where = file + ":" + std::to_string(number) + ": ";
            if (scan.fault->kind == TextFaultKind::InvalidUtf8) {
                notice.errors.push_back(
                    where + textFaultWords(*scan.fault, " of the line") +
                    ": the file is saved in another encoding, such as Latin-1 (Notepad's "
                    "\"ANSI\"); save it again as UTF-8 (in Notepad: Save as, Encoding: UTF-8)");
                return notice; // every line of it would say the same
            }
            notice.errors.push_back(where + textFaultWords(*scan.fault, " of the line") +
                                    "; write the line without it (spaces, not tabs)");
            // Goes on to the next line, so that one run reports the faults of all lines.
            continue;
        }
        lines.push_back(line);
    }
    if (!notice.errors.empty())
        return notice;
    while (!lines.empty() && lines.front().empty())
        lines.erase(lines.begin());
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.empty()) {
        notice.errors.push_back(file +
                                ": the file holds no text; its first line says who holds the "
                                "pictures' copyright, as \"" +
                                std::string(Example) + "\", the lines after it the terms");
        return notice;
    }
    notice.holder = holderOf(lines.front());
    if (notice.holder.empty()) {
        notice.errors.push_back(file +
                                ": the first line names no one; write who holds the "
                                "pictures' copyright there, as \"" +
                                std::string(Example) + "\"");
        return notice;
    }
    for (const std::string_view line : lines)
        notice.text += std::string(line) + "\n";
    return notice;
}

} // namespace picture_check
