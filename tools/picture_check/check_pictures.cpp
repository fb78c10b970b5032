// Checks pictures before they are embedded, so a wrong picture fails the
// build, not the window. Two forms:
//
//   check_pictures [--supplied] [--stamp FILE]
//                  [--descriptions FILE [--descriptions-source FILE]]
//                  [--copyright FILE [--copyright-holder OUT] [--copyright-text OUT]]
//                  ELEMENT=FILE...
//       each picture against the place the window gives its element (the build's
//       form); with --descriptions, also the folder's descriptions.txt, and with
//       --descriptions-source, written out as a C++ source for the program; with
//       --copyright, the folder's copyright.txt (copyright_notice.h), its holder
//       and its text written out as a release's records take them
//   check_pictures --element NAME --width N --height N --density dpi96|aspect1
//                  [--supplied] [--stamp FILE] FILE
//       one picture against the size and density given
//
// Exit status: 0 no errors (warnings allowed), 1 at least one error, 2 usage error.

#include "copyright_notice.h"
#include "descriptions.h"
#include "form_description.h"
#include "picture_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view Name = "check_pictures";
constexpr std::string_view Usage =
    "usage: check_pictures [--supplied] [--stamp FILE]\n"
    "                      [--descriptions FILE [--descriptions-source FILE]]\n"
    "                      [--copyright FILE [--copyright-holder OUT] [--copyright-text OUT]]\n"
    "                      ELEMENT=FILE...\n"
    "       check_pictures --element NAME --width N --height N --density dpi96|aspect1\n"
    "                      [--supplied] [--stamp FILE] FILE\n";

struct UsageError {
    std::string text;
};

struct Options {
    std::vector<picture_check::Expectation> pictures;
    std::string stamp;
    std::string stampWhat = "the pictures";
    bool supplied = false;
    std::string descriptions;       // the folder's descriptions.txt, which may be absent
    std::string descriptionsSource; // the C++ source written from it
    std::string copyright;          // the folder's copyright.txt
    std::string copyrightHolder;    // its holder, written out
    std::string copyrightText;      // its text, written out
};

picture_check::DensityRule densityRule(varo::design::PictureDensity density) {
    return density == varo::design::PictureDensity::Aspect1 ? picture_check::DensityRule::Aspect1
                                                            : picture_check::DensityRule::Dpi96;
}

int parsePixels(std::string_view name, std::string_view value) {
    int v = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // JPEG frame dimensions are 16-bit, so anything larger can never match.
    if (ec != std::errc() || end != value.data() + value.size() || v < 1 || v > 65535)
        throw UsageError{std::string(name) + " must be a whole number from 1 to 65535, not '" +
                         std::string(value) + "'"};
    return v;
}

// ELEMENT=FILE...: each element's place in the window says what its picture must be.
Options parsePairs(int argc, char** argv) {
    Options o;
    bool supplied = false;
    std::vector<std::string> pairs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--supplied")
            supplied = true;
        else if (argument == "--stamp" && i + 1 < argc)
            o.stamp = argv[++i];
        else if (argument == "--descriptions" && i + 1 < argc)
            o.descriptions = argv[++i];
        else if (argument == "--descriptions-source" && i + 1 < argc)
            o.descriptionsSource = argv[++i];
        else if (argument == "--copyright" && i + 1 < argc)
            o.copyright = argv[++i];
        else if (argument == "--copyright-holder" && i + 1 < argc)
            o.copyrightHolder = argv[++i];
        else if (argument == "--copyright-text" && i + 1 < argc)
            o.copyrightText = argv[++i];
        else if (argument.find('=') != std::string_view::npos && !argument.starts_with("--"))
            pairs.emplace_back(argument);
        else
            throw UsageError{"unknown argument '" + std::string(argument) + "'"};
    }
    if (pairs.empty())
        throw UsageError{"no ELEMENT=FILE given"};
    if (o.descriptions.empty() && !o.descriptionsSource.empty())
        throw UsageError{"--descriptions-source needs --descriptions"};
    if (o.copyright.empty() && !(o.copyrightHolder + o.copyrightText).empty())
        throw UsageError{"--copyright-holder and --copyright-text need --copyright"};
    o.supplied = supplied;
    for (const std::string& pair : pairs) {
        const std::string element = pair.substr(0, pair.find('='));
        const std::string path = pair.substr(pair.find('=') + 1);
        const auto* place = varo::design::findPicture(element);
        if (!place)
            throw UsageError{"the window has no picture element named " + element + " (for " +
                             path + ")"};
        const varo::PixelRect size = place->rect.pixels();
        o.pictures.push_back({.file = path,
                              .element = element,
                              .width = size.width,
                              .height = size.height,
                              .density = densityRule(place->density),
                              .supplied = supplied});
    }
    return o;
}

// --element NAME --width N --height N --density RULE FILE: the expectation spelled out.
Options parseExplicit(int argc, char** argv) {
    picture_check::Expectation expect;
    Options o;
    std::optional<std::string> element, file;
    bool haveWidth = false, haveHeight = false, haveDensity = false;
    bool endOfOptions = false;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (endOfOptions || arg.size() < 2 || arg.substr(0, 2) != "--") {
            if (file)
                throw UsageError{"only one FILE may be given (got '" + *file + "' and '" +
                                 std::string(arg) + "')"};
            file = std::string(arg);
            continue;
        }
        if (arg == "--") {
            endOfOptions = true;
            continue;
        }
        if (arg == "--supplied") {
            expect.supplied = true;
            continue;
        }
        std::string_view name = arg, value;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (name == "--element" || name == "--width" || name == "--height" ||
                   name == "--density" || name == "--stamp") {
            if (i + 1 >= argc)
                throw UsageError{std::string(name) + " needs a value"};
            value = argv[++i];
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }

        if (name == "--element") {
            if (value.empty())
                throw UsageError{"--element must not be empty"};
            element = std::string(value);
        } else if (name == "--width") {
            expect.width = parsePixels(name, value);
            haveWidth = true;
        } else if (name == "--height") {
            expect.height = parsePixels(name, value);
            haveHeight = true;
        } else if (name == "--density") {
            const auto rule = picture_check::parseDensityRule(value);
            if (!rule)
                throw UsageError{"--density must be dpi96 or aspect1, not '" + std::string(value) +
                                 "'"};
            expect.density = *rule;
            haveDensity = true;
        } else if (name == "--stamp") {
            if (value.empty())
                throw UsageError{"--stamp must not be empty"};
            o.stamp = std::string(value);
        } else {
            throw UsageError{"unknown option '" + std::string(name) + "'"};
        }
    }
    if (!element)
        throw UsageError{"--element is required"};
    if (!haveWidth || !haveHeight)
        throw UsageError{"--width and --height are required"};
    if (!haveDensity)
        throw UsageError{"--density is required"};
    if (!file)
        throw UsageError{"FILE is required"};
    expect.element = *element;
    expect.file = *file;
    o.stampWhat = expect.file;
    o.pictures.push_back(expect);
    return o;
}

bool explicitForm(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            return true;
        if (arg.starts_with("--element") || arg.starts_with("--width") ||
            arg.starts_with("--height") || arg.starts_with("--density"))
            return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string generatedSource(const picture_check::DescriptionFile& file) {
    std::string lines;
    for (const auto& [element, text] : file.descriptions)
        lines += "    {\"" + element + "\", " + picture_check::cppStringLiteral(text) + "},\n";
    return "// Generated by check_pictures from descriptions.txt; do not edit.\n"
           "#include \"embedded_pictures.h\"\n\n"
           "#include <array>\n\n"
           "namespace varo {\n\n"
           "namespace {\n\n"
           "struct Words {\n"
           "    std::string_view element;\n"
           "    std::string_view text;\n"
           "};\n\n"
           "const std::array<Words, " +
           std::to_string(file.descriptions.size()) + "> words{{\n" + lines +
           "}};\n\n"
           "} // namespace\n\n"
           "std::string_view pictureWords(std::string_view element)\n"
           "{\n"
           "    for (const Words& entry : words)\n"
           "        if (entry.element == element)\n"
           "            return entry.text;\n"
           "    return {};\n"
           "}\n\n"
           "} // namespace varo\n";
}

// What a screen reader says of an element without a description: only what
// the program knows of it.
std::string undescribedWords(const std::vector<std::string>& elements) {
    std::string text;
    for (const std::string& element : elements) {
        const auto row =
            std::ranges::find(varo::design::ModelTable, element, &varo::design::ModelRow::picture);
        std::string kind;
        if (row != varo::design::ModelTable.end())
            kind = varo::design::boardPictureKind(*row);
        for (const auto* decoration : varo::design::Decorations)
            if (decoration->name == element)
                kind = decoration->kind;
        text += (text.empty() ? "" : ", ") + element + " \"" + kind + "\"";
    }
    return text;
}

// Checks the folder's descriptions.txt and, given a source to write, writes
// it out for the program; a folder of one's own may have none, the bundled
// one describes every element. False after an error, which it has printed.
bool writeDescriptions(const Options& o) {
    const auto file =
        picture_check::readDescriptions(o.descriptions, varo::design::PictureElementNames);
    if (file.absent && !o.supplied) {
        std::cerr << Name << ": error: " << o.descriptions
                  << " is missing; the bundled pictures are described there\n";
        return false;
    }
    for (const auto& error : file.errors)
        std::cerr << Name << ": error: " << error.message << "\n";
    if (!file.errors.empty())
        return false;
    if (const auto missing =
            picture_check::undescribedElements(file, varo::design::PictureElementNames);
        !missing.empty()) {
        if (!o.supplied) {
            std::cerr << Name << ": error: " << o.descriptions << " does not describe "
                      << joined(missing) << "; every bundled picture is described\n";
            return false;
        }
        // A warning, not an error: the program is still usable, but a blind
        // technician hears no more than the element's kind.
        std::cerr << Name << ": warning: no description for " << joined(missing)
                  << (file.absent ? ": there is no " : " in ") << o.descriptions
                  << "; a screen reader will say only what the program knows of them: "
                  << undescribedWords(missing)
                  << ". Write one line for each in descriptions.txt beside the pictures (the "
                     "README gives a template of the ten lines).\n";
        for (const std::string& lookalike : file.lookalikes)
            std::cerr << Name << ": warning: the folder holds " << lookalike
                      << ", which the build does not read: rename it descriptions.txt (an editor "
                         "may have added the second .txt, which Windows hides)\n";
    }
    if (o.descriptionsSource.empty())
        return true;
    std::ofstream out(o.descriptionsSource, std::ios::binary | std::ios::trunc);
    out << generatedSource(file);
    out.close();
    if (!out) {
        std::cerr << Name << ": error: cannot write " << o.descriptionsSource << "\n";
        return false;
    }
    return true;
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        std::cerr << Name << ": error: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

// Checks the folder's copyright.txt and writes out its holder and text.
// False after an error, which it has printed.
bool writeCopyright(const Options& o) {
    std::string why;
    const auto bytes = picture_check::readFileBytes(o.copyright, why);
    if (!bytes) {
        std::cerr << Name << ": error: " << o.copyright << ": cannot read it: " << why << "\n";
        return false;
    }
    const auto notice = picture_check::readCopyrightNotice(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), o.copyright);
    for (const std::string& error : notice.errors)
        std::cerr << Name << ": error: " << error << "\n";
    if (!notice.errors.empty())
        return false;
    return (o.copyrightHolder.empty() || writeText(o.copyrightHolder, notice.holder + "\n")) &&
           (o.copyrightText.empty() || writeText(o.copyrightText, notice.text));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << Usage;
        return 0;
    }
    Options options;
    try {
        options = explicitForm(argc, argv) ? parseExplicit(argc, argv) : parsePairs(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << Name << ": usage error: " << e.text << "\n" << Usage;
        return 2;
    }

    bool failed = false;
    for (const picture_check::Expectation& expect : options.pictures) {
        const auto findings = picture_check::checkPictureFile(expect);
        picture_check::printFindings(std::cerr, Name, findings);
        failed = failed || picture_check::hasErrors(findings);
    }
    if (!options.descriptions.empty() && !writeDescriptions(options)) {
        failed = true;
        std::error_code ec;
        if (!options.descriptionsSource.empty())
            std::filesystem::remove(options.descriptionsSource, ec);
    }
    if (!options.copyright.empty() && !writeCopyright(options))
        failed = true;
    std::string why;
    if (!options.stamp.empty() &&
        !picture_check::updateStamp(options.stamp, !failed, options.stampWhat, why)) {
        std::cerr << Name << ": error: cannot write stamp file " << options.stamp << ": " << why
                  << "\n";
        return 1;
    }
    return failed ? 1 : 0;
}
