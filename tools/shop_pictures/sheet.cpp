#include "sheet.h"

#include <algorithm>
#include <charconv>

namespace shop_pictures {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Bundled = "-";
constexpr std::string_view NoParts = "-";

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t at = text.find(separator);
        fields.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return fields;
        text.remove_prefix(at + 1);
    }
}

bool parseNumber(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && value >= 0;
}

class Reader {
public:
    explicit Reader(std::span<const std::string_view> elements)
        : elements_(elements) {}

    void line(std::string_view text, int number) {
        number_ = number;
        const auto fields = split(text, '\t');
        // A line of the wrong shape still stands for its element, which then
        // has a line, if a faulty one.
        const bool known = std::ranges::find(elements_, fields[0]) != elements_.end();
        if (known && std::ranges::find(lines_, fields[0], &Line::element) == lines_.end())
            lines_.push_back({std::string(fields[0]), number});
        // An editor may drop the tab before an empty description.
        if (fields.size() < 3 || fields.size() > 4)
            return fail("the line has " + std::to_string(fields.size()) +
                        (fields.size() == 1 ? " field" : " fields") +
                        "; write the element, the photo, the parts and the description, "
                        "separated by one tab each (no tab inside the description)");
        SheetRow row;
        row.line = number;
        row.element = std::string(fields[0]);
        if (std::ranges::find(elements_, row.element) == elements_.end())
            return fail("'" + row.element + "' is not a picture element; use " +
                        std::string(elements_.front()) + " to " + std::string(elements_.back()));
        const auto earlier = std::ranges::find(lines_, row.element, &Line::element);
        if (earlier->number != number)
            return fail(row.element + " has a line already (line " +
                        std::to_string(earlier->number) + "); keep one line per element");
        if (fields[1].empty())
            return fail("no photo for " + row.element +
                        "; give its path relative to the sheet, or - for the bundled picture");
        if (fields[1] != Bundled)
            row.photo = std::string(fields[1]);
        if (!readParts(fields[2], row))
            return;
        if (fields.size() == 4)
            row.description = std::string(fields[3]);
        if (row.photo.empty() && !row.parts.empty())
            return fail("the bundled picture of " + row.element +
                        " has its part marked already; write - for the parts, or give a photo");
        if (!row.photo.empty() && row.description.find_first_not_of(' ') == std::string_view::npos)
            return fail("no description for " + row.element +
                        "'s photo; write what it shows, as a blind technician is to hear it");
        sheet_.rows.push_back(std::move(row));
    }

    Sheet finish() {
        std::vector<std::string> missing;
        for (const std::string_view element : elements_)
            if (std::ranges::find(lines_, element, &Line::element) == lines_.end())
                missing.emplace_back(element);
        if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing)
                names += (names.empty() ? "" : ", ") + name;
            sheet_.errors.push_back({0, "no line for " + names +
                                            "; every element needs one (for the bundled " +
                                            "picture: the element, a tab, -, a tab, -)"});
        }
        return std::move(sheet_);
    }

private:
    bool readParts(std::string_view text, SheetRow& row) {
        if (text == NoParts)
            return true;
        for (const std::string_view written : split(text, ' ')) {
            if (written.empty())
                continue;
            const auto numbers = split(written, ',');
            Part part;
            if (numbers.size() != 4 || !parseNumber(numbers[0], part.x) ||
                !parseNumber(numbers[1], part.y) || !parseNumber(numbers[2], part.w) ||
                !parseNumber(numbers[3], part.h) || part.w == 0 || part.h == 0) {
                fail("'" + std::string(written) +
                     "' is not a part; write x,y,w,h in whole pixels of the photo (the left, "
                     "the top, a width and a height above 0), or - for none");
                return false;
            }
            row.parts.push_back(part);
        }
        if (row.parts.empty()) {
            fail("no part given for " + row.element + "; write x,y,w,h, or - for none");
            return false;
        }
        if (row.parts.size() > MaxParts) {
            fail(std::to_string(row.parts.size()) + " parts to mark on " + row.element +
                 "; a picture marks one part (\"Remove\") or two (\"Remove both\"), no more");
            return false;
        }
        return true;
    }

    void fail(const std::string& message) { sheet_.errors.push_back({number_, message}); }

    // Where each element's line is, refused or not.
    struct Line {
        std::string element;
        int number;
    };

    std::span<const std::string_view> elements_;
    std::vector<Line> lines_;
    Sheet sheet_;
    int number_ = 0;
};

} // namespace

std::string partText(const Part& part) {
    return std::to_string(part.x) + "," + std::to_string(part.y) + "," + std::to_string(part.w) +
           "," + std::to_string(part.h);
}

Sheet parseSheet(std::string_view text, std::span<const std::string_view> elements) {
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    Reader reader(elements);
    int number = 0;
    for (std::string_view line : split(text, '\n')) {
        ++number;
        if (line.ends_with('\r')) // as Windows editors end lines
            line.remove_suffix(1);
        if (!line.empty() && !line.starts_with('#'))
            reader.line(line, number);
    }
    return reader.finish();
}

} // namespace shop_pictures
