// shop-pictures SHEET FOLDER: a shop's ten pictures and their words, from its
// photos and the sheet that says what each shows (sheet.h). Each picture is
// fitted into its place, its parts marked, and checked by the build's own
// picture check before anything is written; every fault is reported, with
// the sheet's line and column, in the sheet's order, and then nothing is
// written.
//
// What it is given is never written: FOLDER may not hold the sheet or a
// photo, nor a link under a name it writes. The files are written into a
// folder of their own first, read back, and only then renamed into FOLDER,
// which a rename does without needing room on the disk: a full disk, or any
// failure, leaves FOLDER as it was.
//
// Exit status: 0 written (warnings allowed), 1 a fault in the sheet, a photo
// or FOLDER, 2 usage error.

#include "descriptions.h"
#include "form_description.h"
#include "jpeg_writer.h"
#include "picture_checker.h"
#include "picture_files.h"
#include "picture_table.h"
#include "plain_text.h"
#include "shop_picture.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using shop_pictures::inQuotes;
using shop_pictures::Part;
using shop_pictures::SheetRow;

constexpr std::string_view Name = "shop-pictures";
constexpr std::string_view DescriptionsFile = "descriptions.txt";
constexpr std::string_view Usage =
    "usage: shop-pictures SHEET FOLDER\n"
    "  makes FOLDER's ten pictures and descriptions.txt from the photos that SHEET names\n";
// A part drawn smaller than this on the fitted picture is hard to make out.
constexpr double SmallestPart = 6;
// A photo enlarged more than this looks blurred.
constexpr double LargestEnlargement = 2;
// A sheet is ten short lines; anything larger is not one.
constexpr std::size_t MaxSheetBytes = 1'000'000;
constexpr int JpegQuality = 90;

// The pictures that show no board, so mark no part.
constexpr std::array<shop_pictures::UnmarkedElement, 2> Unmarked{{
    {"Image9", "the interface box"},
    {"Image10", "the banner"},
}};

// One picture of the window: its element, its file and its place.
struct Picture {
    std::string_view element;
    std::string_view file;
    int width = 0;
    int height = 0;
    artwork::Density density;
};

std::vector<Picture> pictureTable() {
    std::vector<Picture> table;
    for (const varo::PictureFile& picture : varo::PictureFiles) {
        const auto* place = varo::design::findPicture(picture.element);
        const auto pixels = place->rect.pixels();
        table.push_back({picture.element, picture.file, pixels.width, pixels.height,
                         place->density == varo::design::PictureDensity::Aspect1 ? artwork::Aspect1
                                                                                 : artwork::Dpi96});
    }
    return table;
}

// Every message, said at the end in the order of the sheet's lines.
class Report {
public:
    explicit Report(std::string sheet)
        : sheet_(std::move(sheet)) {}

    void error(int line, int column, const std::string& message) {
        messages_.push_back({line, column, "error", message});
        ++errors_;
    }
    void warning(int line, int column, const std::string& message) {
        messages_.push_back({line, column, "warning", message});
    }
    int errors() const { return errors_; }

    void print() {
        std::ranges::stable_sort(messages_, {}, &Message::line);
        for (const Message& m : messages_)
            std::cerr << sheet_ << (m.line > 0 ? ":" + std::to_string(m.line) : "")
                      << (m.line > 0 && m.column > 0 ? ":" + std::to_string(m.column) : "") << ": "
                      << m.kind << ": " << m.text << "\n";
        messages_.clear();
    }

private:
    struct Message {
        int line;
        int column;
        std::string_view kind;
        std::string text;
    };

    std::string sheet_;
    std::vector<Message> messages_;
    int errors_ = 0;
};

// What kind of entry a path is, in words; none for a file.
std::optional<std::string> notAFile(const struct stat& status) {
    if (S_ISREG(status.st_mode))
        return std::nullopt;
    if (S_ISDIR(status.st_mode))
        return "a folder";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO (a named pipe)";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "a device";
    if (S_ISSOCK(status.st_mode))
        return "a socket";
    return "not a file";
}

// The sheet's bytes, or why it cannot be one. Nothing but a file is opened
// for reading, and that without waiting, so that a FIFO or a device given by
// mistake is refused at once.
std::optional<std::string> readSheet(const fs::path& path, std::string& why) {
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0) {
        why = std::string("cannot read the sheet: ") + std::strerror(errno);
        return std::nullopt;
    }
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        why = std::string("cannot read the sheet: ") + std::strerror(errno);
        if (descriptor >= 0)
            ::close(descriptor);
        return std::nullopt;
    }
    std::string text;
    if (const auto kind = notAFile(status))
        why = "the sheet is " + *kind + ", not a text file; give the path of the sheet itself";
    else if (static_cast<std::uint64_t>(status.st_size) > MaxSheetBytes)
        why = "the sheet is " + std::to_string(status.st_size) +
              " bytes long; a sheet is a short text file, at most " +
              std::to_string(MaxSheetBytes) + " bytes";
    for (char buffer[65536]; why.empty();) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0)
            why = std::string("cannot read the sheet: ") + std::strerror(errno);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > MaxSheetBytes)
            why =
                "the sheet grew past " + std::to_string(MaxSheetBytes) + " bytes while it was read";
    }
    ::close(descriptor);
    if (!why.empty())
        return std::nullopt;
    return text;
}

// Writes a file that must not exist yet, and makes sure its bytes are on
// the disk; throws with the system's reason.
void writeNewFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    if (descriptor < 0)
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : ENOSPC;
            ::close(descriptor);
            throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(descriptor) != 0 || ::close(descriptor) != 0)
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
}

// Whether `path` lies inside `folder`, both made absolute with their links followed.
bool inside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path file = fs::weakly_canonical(fs::absolute(path, ec), ec);
    const fs::path within = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    auto [end, at] = std::ranges::mismatch(within, file);
    return end == within.end() || (std::next(end) == within.end() && end->empty());
}

picture_check::Expectation expectationOf(const Picture& picture, const fs::path& file) {
    return {.file = file.string(),
            .element = std::string(picture.element),
            .width = picture.width,
            .height = picture.height,
            .density = picture.density.unit == artwork::Aspect1.unit
                           ? picture_check::DensityRule::Aspect1
                           : picture_check::DensityRule::Dpi96,
            .supplied = true};
}

struct Made {
    const Picture* picture = nullptr;
    std::vector<std::uint8_t> bytes;
    std::string description;
    std::string origin; // for the summary
};

std::string fixed(double value, int decimals) {
    std::ostringstream text;
    text.precision(decimals);
    text << std::fixed << value;
    return text.str();
}

std::string pixelsText(double width, double height) {
    return fixed(width, 2) + " x " + fixed(height, 2);
}

// The picture of one row: the bundled one, or its photo fitted and marked.
// Empty after an error, which it has reported.
std::vector<std::uint8_t> makePicture(const SheetRow& row, const Picture& picture,
                                      const fs::path& sheetFolder, const fs::path& bundled,
                                      Report& report) {
    std::string why;
    if (row.photo.empty()) {
        auto bytes = picture_check::readFileBytes((bundled / picture.file).string(), why);
        if (!bytes)
            report.error(row.line, 0,
                         "cannot read the bundled picture " + (bundled / picture.file).string() +
                             ": " + why);
        return bytes.value_or(std::vector<std::uint8_t>{});
    }
    const fs::path path = sheetFolder / row.photo;
    const std::string name = inQuotes(row.photo);
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        report.error(row.line, row.photoColumn,
                     "the photo " + name + " of " + row.element +
                         " is a folder; give the photo's file inside it");
        return {};
    }
    if (!fs::exists(status)) {
        report.error(row.line, row.photoColumn,
                     "the photo " + name + " of " + row.element + " is missing (looked for at " +
                         inQuotes(path.string()) + "); the path is relative to the sheet's folder");
        return {};
    }
    try {
        const shop_pictures::Photo photo(path.string(), name, picture.width, picture.height);
        bool partsInside = true;
        for (const Part& part : row.parts)
            if (const auto outside =
                    shop_pictures::partOutside(part, photo.width(), photo.height())) {
                report.error(row.line, part.column, *outside);
                partsInside = false;
            }
        if (!partsInside)
            return {};
        const auto fit =
            shop_pictures::fitInto(photo.width(), photo.height(), picture.width, picture.height);
        if (fit.scaleX > LargestEnlargement || fit.scaleY > LargestEnlargement)
            report.warning(row.line, row.photoColumn,
                           "the photo " + name + " is " + std::to_string(photo.width()) + " x " +
                               std::to_string(photo.height()) + " px, enlarged " +
                               fixed(std::max(fit.scaleX, fit.scaleY), 1) + " times to fit the " +
                               std::to_string(picture.width) + " x " +
                               std::to_string(picture.height) +
                               " px picture: it will look blurred; use a photo at least half "
                               "that size");
        for (const Part& part : row.parts) {
            const artwork::Rect placed = fit.place(part);
            if (std::min(placed.w, placed.h) < SmallestPart)
                report.warning(row.line, part.column,
                               "the part " + shop_pictures::partText(part) + " comes out " +
                                   pixelsText(placed.w, placed.h) + " px on the " +
                                   std::to_string(picture.width) + " x " +
                                   std::to_string(picture.height) + " px picture, under " +
                                   std::to_string(int(SmallestPart)) +
                                   " px: a technician may not make it out; crop the photo "
                                   "closer around it");
        }
        std::string error;
        const auto pixels =
            shop_pictures::composePicture(photo, row.parts, picture.width, picture.height, error);
        if (!error.empty()) {
            report.error(row.line, row.photoColumn, error);
            return {};
        }
        return artwork::encodeJpeg(pixels, picture.density, JpegQuality);
    } catch (const shop_pictures::PhotoError& failure) {
        report.error(row.line, row.photoColumn, failure.what());
    } catch (const std::exception& failure) {
        report.error(row.line, row.photoColumn,
                     std::string("cannot make the picture: ") + failure.what());
    }
    return {};
}

// FOLDER may hold neither the sheet nor a photo (which a picture of the
// same name would replace), nor a link or a folder under a name written.
void checkFolder(const fs::path& folder, const fs::path& sheetPath, const fs::path& sheetFolder,
                 const shop_pictures::Sheet& sheet, const std::vector<Picture>& table,
                 Report& report) {
    std::error_code ec;
    const auto status = fs::symlink_status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(fs::status(folder, ec))) {
        report.error(0, 0,
                     "FOLDER " + inQuotes(folder.string()) +
                         " is not a folder; give a folder for the pictures");
        return;
    }
    const std::string apart = "; write the pictures to a folder of their own";
    if (inside(sheetPath, folder))
        report.error(0, 0, "FOLDER " + inQuotes(folder.string()) + " holds the sheet" + apart);
    for (const SheetRow& row : sheet.rows)
        if (!row.photo.empty() && inside(sheetFolder / row.photo, folder))
            report.error(row.line, row.photoColumn,
                         "the photo " + inQuotes(row.photo) + " is inside FOLDER " +
                             inQuotes(folder.string()) + ", where the pictures are written" +
                             apart);
    std::vector<std::string_view> names;
    for (const Picture& picture : table)
        names.push_back(picture.file);
    names.push_back(DescriptionsFile);
    for (const std::string_view name : names) {
        const fs::path path = folder / name;
        const auto entry = fs::symlink_status(path, ec);
        if (fs::is_symlink(entry))
            report.error(0, 0,
                         inQuotes(path.string()) +
                             " is a link, which would be replaced; remove it, or give "
                             "another FOLDER");
        else if (fs::exists(entry) && !fs::is_regular_file(entry))
            report.error(0, 0,
                         inQuotes(path.string()) +
                             " is not a file, so no picture can take its place; remove "
                             "it, or give another FOLDER");
    }
}

// Writes the files into a new folder, reads each back, then renames them
// into place. Throws with the reason; FOLDER is then as it was.
void writeAll(const fs::path& folder,
              const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files) {
    std::error_code ec;
    const bool existed = fs::is_directory(folder, ec);
    const fs::path parent = fs::absolute(folder).parent_path();
    if (!existed)
        fs::create_directories(parent);
    // Inside FOLDER where it exists, so that the renames stay on its disk.
    std::string pattern = (existed ? (folder / ".shop-pictures.XXXXXX")
                                   : (parent / ("." + folder.filename().string() + ".new.XXXXXX")))
                              .string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder beside " + folder.string() + ": " +
                                 std::strerror(errno));
    const fs::path staging = pattern;
    try {
        for (const auto& [name, bytes] : files) {
            writeNewFile(staging / name, bytes);
            std::string why;
            const auto back = picture_check::readFileBytes((staging / name).string(), why);
            if (!back || *back != bytes)
                throw std::runtime_error("the file written, " + (staging / name).string() +
                                         ", does not read back as it was written" +
                                         (why.empty() ? "" : ": " + why));
        }
        ::chmod(staging.c_str(), S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
        if (!existed) {
            fs::rename(staging, folder);
            return;
        }
        for (const auto& [name, bytes] : files)
            fs::rename(staging / name, folder / name);
        fs::remove(staging);
    } catch (...) {
        fs::remove_all(staging, ec);
        throw;
    }
}

int run(const fs::path& sheetPath, const fs::path& folder, const fs::path& bundled) {
    Report report(sheetPath.string());
    const auto finish = [&](int status) {
        report.print();
        if (report.errors() > 0)
            std::cerr << Name << ": nothing written to " << folder.string() << ": "
                      << report.errors() << (report.errors() == 1 ? " fault" : " faults") << " in "
                      << sheetPath.string() << "\n";
        return status;
    };
    std::string why;
    const auto text = readSheet(sheetPath, why);
    if (!text) {
        report.error(0, 0, why);
        return finish(1);
    }
    if (const auto refusal = plain_text::utf16Refusal(*text)) {
        report.error(0, 0, "the sheet is " + *refusal);
        return finish(1);
    }
    const auto sheet =
        shop_pictures::parseSheet(*text, varo::design::PictureElementNames, Unmarked);
    for (const auto& error : sheet.errors)
        report.error(error.line, error.column, error.message);

    const std::vector<Picture> table = pictureTable();
    const fs::path sheetFolder = sheetPath.parent_path();
    // FOLDER's faults stop the run before any photo is read.
    const int sheetErrors = report.errors();
    checkFolder(folder, sheetPath, sheetFolder, sheet, table, report);
    if (report.errors() > sheetErrors)
        return finish(1);

    const fs::path bundledWordsFile = bundled / DescriptionsFile;
    const auto bundledWords = picture_check::readDescriptions(bundledWordsFile.string(),
                                                              varo::design::PictureElementNames);

    std::vector<Made> made;
    for (const Picture& picture : table) {
        const auto row = std::ranges::find(sheet.rows, picture.element, &SheetRow::element);
        if (row == sheet.rows.end())
            continue;
        Made one{&picture, makePicture(*row, picture, sheetFolder, bundled, report),
                 row->description, row->photo.empty() ? "the bundled picture" : row->photo};
        if (one.bytes.empty())
            continue;
        if (one.description.empty()) {
            const auto words = std::ranges::find(bundledWords.descriptions, picture.element,
                                                 &picture_check::Description::element);
            if (words != bundledWords.descriptions.end())
                one.description = words->text;
        }
        const auto findings =
            picture_check::checkPicture(one.bytes, expectationOf(picture, folder / picture.file));
        for (const auto& finding : findings)
            if (finding.severity == picture_check::Severity::Error)
                report.error(row->line, 0,
                             "the picture made does not pass the build's check: " +
                                 finding.message);
            else
                report.warning(row->line, 0, finding.message);
        made.push_back(std::move(one));
    }

    // The words as the build will read them, checked again by the build's
    // own reader of descriptions.txt (the sheet's check has placed every
    // fault it knows on the sheet's line).
    std::string words;
    std::vector<int> sheetLines;
    for (const Made& one : made)
        if (!one.description.empty()) {
            words += std::string(one.picture->element) + "\t" + one.description + "\n";
            sheetLines.push_back(
                std::ranges::find(sheet.rows, one.picture->element, &SheetRow::element)->line);
        }
    const auto checked = picture_check::parseDescriptions(words, std::string(DescriptionsFile),
                                                          varo::design::PictureElementNames);
    for (const auto& error : checked.errors)
        report.error(error.line > 0 ? sheetLines.at(error.line - 1) : 0, 0,
                     "the words do not pass the build's check of descriptions.txt: " +
                         error.message);

    if (report.errors() > 0)
        return finish(1);
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    for (const Made& one : made)
        files.emplace_back(one.picture->file, one.bytes);
    files.emplace_back(DescriptionsFile, std::vector<std::uint8_t>(words.begin(), words.end()));
    try {
        writeAll(folder, files);
    } catch (const std::exception& failure) {
        finish(1);
        std::cerr << Name << ": error: " << failure.what() << "; " << folder.string()
                  << " is as it was\n";
        return 1;
    }
    finish(0);
    for (const Made& one : made)
        std::cout << one.picture->element << "\t" << one.picture->file << "\tfrom " << one.origin
                  << "\n";
    std::cout << Name << ": wrote the ten pictures and " << DescriptionsFile << " to "
              << folder.string() << "; see them in the window with: scripts/run --pictures "
              << folder.string() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << Usage;
        return 0;
    }
    if (argc != 3 || std::string_view(argv[1]).starts_with("-") ||
        std::string_view(argv[2]).starts_with("-")) {
        std::cerr << Usage;
        return 2;
    }
    const int status = run(argv[1], argv[2], VARO_BUNDLED_PICTURES);
    artwork::releaseFontCaches();
    return status;
}
