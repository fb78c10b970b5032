/*
 * Turns a sheet's text into rows and errors. parseSheet passes the lines that are neither empty
 * nor comments, in order, to a Reader, which splits a line at its tabs, checks the fields and then
 * either appends a row or records one error with its line and column. A line is given up at its
 * first fault, but reading goes on with the next, so one run reports the faults of many lines.
 * Reader::finish comes last: it adds an error for the elements that got no line and moves the
 * result out, so it is called once.
 */
#include "sheet.h"

#include "descriptions.h"
#include "plain_text.h"

#include <algorithm>
#include <charconv>

namespace shop_pictures {
namespace {

// Both marks count only as the whole field: with a space beside it, "-" is read as a path or as a
// part.
constexpr std::string_view Bundled = "-";
constexpr std::string_view NoParts = "-";

// A view into the text that was split, so it is valid only as long as that text.
struct Field {
    std::string_view text;
    std::size_t offset; // in bytes, from the start of the line
};

// Keeps empty fields, so n separators give n + 1 fields and the result is never empty: "a", tab,
// tab, "b" gives fields at offsets 0, 2 and 3. For the last field `at` is npos, and substr cuts
// the too large length down to what is left.
std::vector<Field> split(std::string_view text, char separator) {
    std::vector<Field> fields;
    for (std::size_t offset = 0;;) {
        const std::size_t at = text.find(separator, offset);
        fields.push_back({text.substr(offset, at - offset), offset});
        if (at == std::string_view::npos)
            return fields;
        offset = at + 1;
    }
}

// The characters of UTF-8 text: its bytes but the continuation bytes.
std::size_t characters(std::string_view text) {
    // A continuation byte has the form 10xxxxxx, so "é" (C3 A9) counts as one. The text need not
    // be valid UTF-8: column() also counts lines whose description has not been checked yet.
    return static_cast<std::size_t>(std::ranges::count_if(
        text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Takes the text only if from_chars used it up: "12px", " 12" and "+12" fail, "-5" fails by its
// sign, and a number too large for an int by `ec`. `value` may have been changed even when the
// result is false.
bool parseNumber(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && value >= 0;
}

bool isSpace(char c) {
    return c == ' ';
}

// The parts as written, each with where it starts: runs of text apart from
// spaces, where a space beside a comma belongs to the part ("1400, 300, 60, 40").
std::vector<Field> partTexts(std::string_view text) {
    std::vector<Field> parts;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isSpace(text[at]))
            ++at;
        if (at == text.size())
            break;
        const std::size_t start = at;
        for (; at < text.size(); ++at) {
            if (!isSpace(text[at]))
                continue;
            // Look past the whole run of spaces, since the comma may stand on its far side, as in
            // "300 ,60".
            std::size_t next = at;
            while (next < text.size() && isSpace(text[next]))
                ++next;
            // text[at - 1] exists, because a part starts with a character that is no space. In
            // "14, 3, 6, 4 5,6,7,8" the first three spaces follow a comma and stay inside the
            // part; the one between 4 and 5 touches none and ends it.
            const bool besideComma =
                text[at - 1] == ',' || (next < text.size() && text[next] == ',');
            if (!besideComma)
                break;
            // Stop on the run's last space; the loop's ++at then steps to the character after it,
            // or to the end of the text.
            at = next - 1;
        }
        parts.push_back({text.substr(start, at - start), start});
    }
    return parts;
}

// Holds what outlasts a line (the elements met so far and the sheet being built) and the current
// line, from which fail() and column() place their errors.
class Reader {
public:
    Reader(std::span<const std::string_view> elements, std::span<const UnmarkedElement> unmarked)
        : elements_(elements)
        , unmarked_(unmarked) {}

    void line(std::string_view text, int number) {
        // Set before any check, as fail() reads number_ and column() reads text_.
        number_ = number;
        text_ = text;
        const auto fields = split(text, '\t');
        const std::string_view element = fields[0].text;
        // A line of the wrong shape still stands for its element, which then
        // has a line, if a faulty one.
        const bool known = std::ranges::find(elements_, element) != elements_.end();
        // Only an element's first line is recorded, so a repeat still finds the earlier number
        // below.
        if (known && std::ranges::find(lines_, element, &Line::element) == lines_.end())
            lines_.push_back({std::string(element), number});
        // An editor may drop the tab before an empty description.
        if (fields.size() < 3 || fields.size() > 4)
            return fail(0, "the line has " + std::to_string(fields.size()) +
                               (fields.size() == 1 ? " field" : " fields") +
                               "; write the element, the photo, the parts and the description, "
                               "separated by one tab each (no tab inside the description)");
        SheetRow row;
        row.line = number;
        row.element = std::string(element);
        // The element list must not be empty here, as the message names its first and last entry.
        if (!known)
            return fail(1, inQuotes(row.element) + " is not a picture element; use " +
                               std::string(elements_.front()) + " to " +
                               std::string(elements_.back()));
        // Always found, because a known element was recorded above. A different number means an
        // earlier line took the element, even if that line was refused.
        const auto earlier = std::ranges::find(lines_, row.element, &Line::element);
        if (earlier->number != number)
            return fail(1, row.element + " has a line already (line " +
                               std::to_string(earlier->number) + "); keep one line per element");
        const Field& photo = fields[1];
        row.photoColumn = column(photo.offset);
        if (photo.text.empty())
            return fail(row.photoColumn,
                        "no photo for " + row.element +
                            "; give its path relative to the sheet, or - for the bundled picture");
        if (photo.text != Bundled)
            row.photo = std::string(photo.text);
        if (!readParts(fields[2], row))
            return;
        // Without a fourth field the description counts as empty and starts just past the line's
        // end, so an error points to where it is to be written.
        const Field description = fields.size() == 4 ? fields[3] : Field{{}, text.size()};
        row.description = std::string(description.text);
        // An empty row.photo can only mean "-" by now, as an empty field was refused above.
        if (row.photo.empty() && !row.parts.empty())
            return fail(column(fields[2].offset),
                        "the bundled picture of " + row.element +
                            " has its part marked already; write - for the parts, or give a photo");
        if (!row.photo.empty() && row.description.find_first_not_of(' ') == std::string_view::npos)
            return fail(column(description.offset),
                        "no description for " + row.element +
                            "'s photo; write what it shows, as a blind technician is to hear it");
        if (!checkDescription(row, description))
            return;
        // Reached only when all checks passed, so the rows hold no half-read line and keep the
        // sheet's order.
        sheet_.rows.push_back(std::move(row));
    }

    Sheet finish() {
        std::vector<std::string> missing;
        // Looks in lines_ and not in the rows, so an element whose line was refused is not
        // reported as missing as well.
        for (const std::string_view element : elements_)
            if (std::ranges::find(lines_, element, &Line::element) == lines_.end())
                missing.emplace_back(element);
        if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing)
                names += (names.empty() ? "" : ", ") + name;
            sheet_.errors.push_back({0, 0,
                                     "no line for " + names +
                                         "; every element needs one (for the bundled " +
                                         "picture: the element, a tab, -, a tab, -)"});
        }
        return std::move(sheet_);
    }

private:
    // Turns a byte offset into a column counted from 1 in characters: in "é", tab, "x" the x is at
    // byte 3, after two characters, and so in column 3.
    int column(std::size_t offset) const {
        return static_cast<int>(characters(text_.substr(0, offset))) + 1;
    }

    // Fills row.parts, or records an error and returns false; the caller then drops the row,
    // whatever parts it holds. Needs row.element. "-" is accepted first, so it is valid for
    // unmarked elements too.
    bool readParts(const Field& field, SheetRow& row) {
        const int fieldColumn = column(field.offset);
        if (field.text == NoParts)
            return true;
        if (const auto mark = std::ranges::find(unmarked_, row.element, &UnmarkedElement::element);
            mark != unmarked_.end()) {
            fail(fieldColumn, row.element + " shows " + std::string(mark->shows) +
                                  ", not a board: it has no part to remove; write - for the parts");
            return false;
        }
        for (const Field& written : partTexts(field.text)) {
            // Joins no two numbers by dropping the spaces, as partTexts kept only those beside a
            // comma: "14 00,1,1,1" arrives as two parts, and "14" is refused. The views in
            // `numbers` point into this string.
            std::string compact;
            std::ranges::copy_if(written.text, std::back_inserter(compact),
                                 [](char c) { return !isSpace(c); });
            std::vector<Field> numbers = split(compact, ',');
            Part part;
            part.column = column(field.offset + written.offset);
            // The count is tested first, so numbers[3] is not read from a shorter list. Whether
            // the part lies within the photo is left to partOutside, which is given the photo's
            // size.
            if (numbers.size() != 4 || !parseNumber(numbers[0].text, part.x) ||
                !parseNumber(numbers[1].text, part.y) || !parseNumber(numbers[2].text, part.w) ||
                !parseNumber(numbers[3].text, part.h) || part.w == 0 || part.h == 0) {
                fail(part.column,
                     inQuotes(written.text) +
                         " is not a part; write x,y,w,h in whole pixels of the photo (the left, "
                         "the top, a width and a height above 0), or - for none");
                return false;
            }
            row.parts.push_back(part);
        }
        // Reached without a part when the field is empty or holds only spaces.
        if (row.parts.empty()) {
            fail(fieldColumn,
                 "no part given for " + row.element + "; write x,y,w,h, or - for none");
            return false;
        }
        // Counted after all parts are read, so the message can give the total; the column is that
        // of the first part too many.
        if (row.parts.size() > MaxParts) {
            fail(row.parts[MaxParts].column,
                 std::to_string(row.parts.size()) + " parts to mark on " + row.element +
                     "; a picture marks one part (\"Remove\") or two (\"Remove both\"), no more");
            return false;
        }
        return true;
    }

    // The description as descriptions.txt will hold it, checked by the
    // build's rule, with the fault placed on the sheet's own line.
    bool checkDescription(const SheetRow& row, const Field& description) {
        const int start = column(description.offset);
        const plain_text::TextScan scan = plain_text::scanPlainText(description.text);
        if (scan.fault) {
            const auto& fault = *scan.fault;
            // Both counts start at 1, hence the - 1: a description from column 20 with its fault
            // at character 3 gives column 22. The words get the same shift, in bytes and in
            // characters, so that they speak of the line.
            const int at = start + static_cast<int>(fault.character) - 1;
            fail(at, "the description of " + row.element + " holds " +
                         plain_text::textFaultWords(
                             plain_text::shifted(fault, description.offset,
                                                 static_cast<std::size_t>(start) - 1),
                             " of the line") +
                         (fault.kind == plain_text::TextFaultKind::InvalidUtf8
                              ? "; save the sheet as UTF-8"
                              : "; write the description without it"));
            return false;
        }
        // descriptions.txt's line: the element, a tab, the words.
        const std::size_t allowed =
            picture_check::MaxDescriptionLineCharacters - characters(row.element) - 1;
        // The element and its tab use up part of the limit: a five-character element leaves the
        // description six characters less.
        if (scan.characters > allowed) {
            fail(start, "the description of " + row.element + " is " +
                            std::to_string(scan.characters) + " characters long; at most " +
                            std::to_string(allowed) + " are allowed");
            return false;
        }
        return true;
    }

    // Only records the error; it is up to the caller to leave the line.
    void fail(int column, const std::string& message) {
        sheet_.errors.push_back({number_, column, message});
    }

    // Where each element's line is, refused or not.
    struct Line {
        std::string element;
        int number;
    };

    std::span<const std::string_view> elements_;
    std::span<const UnmarkedElement> unmarked_;
    std::vector<Line> lines_;
    Sheet sheet_;
    int number_ = 0;
    // Views the caller's text and is meaningful only while line() runs.
    std::string_view text_;
};

} // namespace

std::string partText(const Part& part) {
    return std::to_string(part.x) + "," + std::to_string(part.y) + "," + std::to_string(part.w) +
           "," + std::to_string(part.h);
}

std::string inQuotes(std::string_view name) {
    return "'" + std::string(name) + "'";
}

Sheet parseSheet(std::string_view text, std::span<const std::string_view> elements,
                 std::span<const UnmarkedElement> unmarked) {
    Reader reader(elements, unmarked);
    int number = 0;
    for (const std::string_view line : plain_text::textLines(text))
        if (++number; !line.empty() && !line.starts_with('#'))
            reader.line(line, number);
    return reader.finish();
}

} // namespace shop_pictures
