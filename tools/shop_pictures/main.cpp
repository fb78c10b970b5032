// shop-pictures SHEET FOLDER: a shop's ten pictures and their words, from its
// photos and the sheet that says what each shows (sheet.h). Each picture is
// fitted into its place, its parts marked, and checked by the build's own
// picture check before anything is written; every fault is reported, with
// the sheet's line, and then nothing is written.
//
// Exit status: 0 written (warnings allowed), 1 a fault in the sheet or a
// photo, 2 usage error.

#include "descriptions.h"
#include "form_description.h"
#include "picture_checker.h"
#include "picture_files.h"
#include "pictures.h"
#include "shop_picture.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using shop_pictures::Part;
using shop_pictures::SheetRow;

constexpr std::string_view Name = "shop-pictures";
constexpr std::string_view DescriptionsFile = "descriptions.txt";
// A part drawn smaller than this on the fitted picture is hard to make out.
constexpr double SmallestPart = 6;

// Built at compile time from the design's own table. The sheet and both sets of descriptions are
// parsed against this one list, so they accept the same element names.
constexpr auto ElementNames = [] {
    std::array<std::string_view, varo::design::PictureCount> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = varo::design::PictureElements[i].name;
    return names;
}();

// Prints each message to standard error as it comes and counts the errors. That count is what run
// consults before it writes anything, so a fault that must stop the writing has to go through
// error(), not warning().
class Report {
public:
    explicit Report(std::string sheet)
        : sheet_(std::move(sheet)) {}

    void error(int line, const std::string& message) {
        say(line, "error", message);
        ++errors_;
    }
    void warning(int line, const std::string& message) { say(line, "warning", message); }
    int errors() const { return errors_; }

private:
    // A line of 0 means the message concerns the whole sheet and leaves the number out:
    // "sheet.txt: error: ..." instead of "sheet.txt:7: error: ...".
    void say(int line, std::string_view kind, const std::string& message) {
        std::cerr << sheet_ << (line > 0 ? ":" + std::to_string(line) : "") << ": " << kind << ": "
                  << message << "\n";
    }

    std::string sheet_;
    int errors_ = 0;
};

// Nothing is returned only when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `file` is where the picture is to be written, not where it is read from: checkPicture receives
// the bytes separately, before that file is written. The density rule is chosen by the unit alone.
picture_check::Expectation expectationOf(const artwork::PictureEntry& entry, const fs::path& file) {
    const auto density = entry.density();
    return {.file = file.string(),
            .element = entry.element,
            .width = entry.width(),
            .height = entry.height(),
            .density = density.unit == artwork::Aspect1.unit ? picture_check::DensityRule::Aspect1
                                                             : picture_check::DensityRule::Dpi96,
            .supplied = true};
}

struct Made {
    // Points into the list from artwork::pictures() and is still read when the words and files are
    // written, so those entries must outlive the loop that collects them.
    const artwork::PictureEntry* entry = nullptr;
    std::vector<std::uint8_t> bytes;
    std::string description;
    std::string origin; // for the summary
};

// The picture of one row: the bundled one, or its photo fitted and marked.
// Empty after an error, which it has reported.
std::vector<std::uint8_t> makePicture(const SheetRow& row, const artwork::PictureEntry& entry,
                                      const fs::path& sheetFolder, const fs::path& bundled,
                                      Report& report) {
    // Without a photo the bundled file's bytes are passed on unchanged; they are not fitted or
    // encoded again, and the row's parts are not used.
    if (row.photo.empty()) {
        auto bytes = readFile(bundled / entry.file);
        if (!bytes) {
            report.error(row.line,
                         "cannot read the bundled picture " + (bundled / entry.file).string());
            return {};
        }
        return {bytes->begin(), bytes->end()};
    }
    // An absolute photo path replaces the sheet's folder here, as the path operator / does.
    const fs::path path = sheetFolder / row.photo;
    std::error_code ec;
    // The error_code form keeps a failed lookup from throwing, as this line stands outside the try
    // block; such a photo is reported as missing.
    if (!fs::is_regular_file(path, ec)) {
        report.error(row.line, "the photo " + path.string() + " of " + row.element +
                                   " is missing; the path is relative to the sheet's folder");
        return {};
    }
    try {
        const shop_pictures::Photo photo(path.string());
        bool inside = true;
        // All parts are tested before giving up, so one run names every part that lies outside.
        // The bounds are the photo's size as seen, after its orientation, so parts are measured on
        // the upright photo.
        for (const Part& part : row.parts)
            if (const auto why = shop_pictures::partOutside(part, photo.width(), photo.height())) {
                report.error(row.line, *why);
                inside = false;
            }
        if (!inside)
            return {};
        // This fit serves only to measure the parts for the warning; composePicture gets the
        // photo, the parts and the same target size, not this result.
        const auto fit =
            shop_pictures::fitInto(photo.width(), photo.height(), entry.width(), entry.height());
        for (const Part& part : row.parts) {
            const artwork::Rect placed = fit.place(part);
            // The shorter side decides: a part placed at 40 x 5.5 px draws the warning, one at 6 x
            // 6 px does not.
            if (std::min(placed.w, placed.h) < SmallestPart) {
                std::ostringstream size;
                size.precision(2);
                size << std::fixed << placed.w << " x " << placed.h;
                report.warning(row.line,
                               "the part " + shop_pictures::partText(part) + " comes out " +
                                   size.str() + " px on the " + std::to_string(entry.width()) +
                                   " x " + std::to_string(entry.height()) + " px picture, under " +
                                   std::to_string(int(SmallestPart)) +
                                   " px: a technician may not make it out; crop the photo "
                                   "closer around it");
            }
        }
        std::string why;
        const auto pixels =
            shop_pictures::composePicture(photo, row.parts, entry.width(), entry.height(), why);
        // composePicture tells of failure through `why`, so that is tested before the pixels are
        // used.
        if (!why.empty()) {
            report.error(row.line, why);
            return {};
        }
        return artwork::encodeJpeg(pixels, entry.density(), 90);
    } catch (const shop_pictures::PhotoError& failure) {
        // This handler has to precede the one for std::exception, from which PhotoError derives.
        // Its message already names the photo and the trouble, so it needs no prefix.
        report.error(row.line, failure.what());
    } catch (const std::exception& failure) {
        report.error(row.line, std::string("cannot make the picture: ") + failure.what());
    }
    return {};
}

// Works in three steps: parse the sheet, make and check every picture and description in memory,
// then write. Only an unreadable sheet ends it at once; other faults are reported and the work
// goes on, so that one run shows as many as it can. The error count is tested once, just before
// writing.
int run(const fs::path& sheetPath, const fs::path& folder, const fs::path& bundled) {
    Report report(sheetPath.string());
    const auto text = readFile(sheetPath);
    if (!text) {
        report.error(0, "cannot read the sheet");
        return 1;
    }
    const auto sheet = shop_pictures::parseSheet(*text, ElementNames);
    for (const auto& error : sheet.errors)
        report.error(error.line, error.message);

    const fs::path bundledWordsFile = bundled / DescriptionsFile;
    const auto bundledText = readFile(bundledWordsFile);
    // If the bundled descriptions cannot be read, they count as empty text, and a row without
    // words of its own then stays without a description.
    const auto bundledWords = picture_check::parseDescriptions(
        bundledText.value_or(""), bundledWordsFile.string(), ElementNames);

    std::vector<Made> made;
    const fs::path sheetFolder = sheetPath.parent_path();
    // Follows the order of artwork::pictures(), not the sheet's, so the summary and
    // descriptions.txt come out in that order however the rows are arranged.
    for (const artwork::PictureEntry& entry : artwork::pictures()) {
        const auto row =
            std::ranges::find(sheet.rows, std::string_view(entry.element), &SheetRow::element);
        if (row == sheet.rows.end())
            continue;
        Made picture{&entry, makePicture(*row, entry, sheetFolder, bundled, report),
                     row->description, row->photo.empty() ? "the bundled picture" : row->photo};
        if (picture.bytes.empty())
            continue;
        // The sheet's own words come first; the bundled ones fill in only where the row has none,
        // whether its picture is a photo or the bundled one.
        if (picture.description.empty()) {
            const auto words =
                std::ranges::find(bundledWords.descriptions, std::string_view(entry.element),
                                  &picture_check::Description::element);
            if (words != bundledWords.descriptions.end())
                picture.description = words->text;
        }
        const auto findings =
            picture_check::checkPicture(picture.bytes, expectationOf(entry, folder / entry.file));
        for (const auto& finding : findings)
            if (finding.severity == picture_check::Severity::Error)
                report.error(row->line, "the picture made does not pass the build's check: " +
                                            finding.message);
            else
                report.warning(row->line, finding.message);
        // Kept even when the check found errors, so that its description is still checked below;
        // the error count prevents the writing.
        made.push_back(std::move(picture));
    }

    // The words as the build will read them, checked by the build's rule;
    // each line of descriptions.txt comes from one line of the sheet.
    std::string words;
    // Entry i is the sheet line behind line i + 1 of `words`. The two must grow together, so a
    // picture without a description adds to neither.
    std::vector<int> sheetLines;
    for (const Made& picture : made)
        if (!picture.description.empty()) {
            words += std::string(picture.entry->element) + "\t" + picture.description + "\n";
            // This always finds a row, because a picture enters `made` only after its row was
            // found in the same way.
            const auto row = std::ranges::find(sheet.rows, std::string_view(picture.entry->element),
                                               &SheetRow::element);
            sheetLines.push_back(row->line);
        }
    const auto checked =
        picture_check::parseDescriptions(words, std::string(DescriptionsFile), ElementNames);
    for (const auto& error : checked.errors) {
        // A message may begin with its place in descriptions.txt, such as "descriptions.txt:2: ".
        // That is cut off because the report puts the sheet's line in front instead.
        const std::string prefix =
            std::string(DescriptionsFile) + ":" + std::to_string(error.line) + ": ";
        std::string message = error.message;
        if (message.starts_with(prefix))
            message.erase(0, prefix.size());
        report.error(sheetLines.at(error.line - 1),
                     "the description does not pass the build's check of descriptions.txt, on "
                     "its line there (the element, a tab, the description): " +
                         message);
    }

    // Warnings are not counted, so a run with warnings alone goes on to write.
    if (report.errors() > 0) {
        std::cerr << Name << ": nothing written to " << folder.string() << ": " << report.errors()
                  << (report.errors() == 1 ? " fault" : " faults") << " in " << sheetPath.string()
                  << "\n";
        return 1;
    }
    // A failure from here on concerns the output, not a row of the sheet, so it is printed under
    // the tool's name without a sheet line.
    try {
        fs::create_directories(folder);
        for (const Made& picture : made) {
            artwork::writeFile((folder / picture.entry->file).string(), picture.bytes);
            std::cout << picture.entry->element << "\t" << picture.entry->file << "\tfrom "
                      << picture.origin << "\n";
        }
        // Writes the same text that was checked above, converted to bytes, after all the pictures.
        artwork::writeFile((folder / DescriptionsFile).string(), {words.begin(), words.end()});
    } catch (const std::exception& failure) {
        std::cerr << Name << ": error: " << failure.what() << "\n";
        return 1;
    }
    std::cout << Name << ": wrote the ten pictures and " << DescriptionsFile << " to "
              << folder.string() << "; see them in the window with: scripts/run --pictures "
              << folder.string() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << Name << " SHEET FOLDER\n"
                  << "  makes FOLDER's ten pictures and descriptions.txt from the photos that "
                     "SHEET names\n";
        return 2;
    }
    // The status is kept so that the font caches are released for either result, and only once run
    // has returned and its local objects are gone.
    const int status = run(argv[1], argv[2], VARO_BUNDLED_PICTURES);
    artwork::releaseFontCaches();
    return status;
}
