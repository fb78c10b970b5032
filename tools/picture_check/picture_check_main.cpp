// Command-line front end the build runs on every picture before embedding it.
// Exit status: 0 no errors (warnings allowed), 1 at least one error, 2 usage error.
#include "picture_files.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kUsage =
    "usage: picture_check --element NAME --width N --height N --density dpi96|aspect1\n"
    "                     [--supplied] [--stamp PATH] FILE\n";

// The parsed command line. An empty stamp means that no stamp file was asked for, which is why
// parseArgs rejects an explicitly empty --stamp value.
struct Options {
    picture_check::Expectation expect;
    std::string stamp;
};

// Thrown by the parsing functions and caught in main, which prints the text with the usage and
// exits with status 2. It does not derive from std::exception.
struct UsageError {
    std::string text;
};

// The whole value must be consumed, so "640px" fails because parsing stops at the p. An empty
// value or one too big for int fails through ec, and "-5" parses but falls to the range check.
int parsePixels(std::string_view name, std::string_view value) {
    int v = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // JPEG frame dimensions are 16-bit, so anything larger can never match.
    if (ec != std::errc() || end != value.data() + value.size() || v < 1 || v > 65535)
        throw UsageError{std::string(name) + " must be a whole number from 1 to 65535, not '" +
                         std::string(value) + "'"};
    return v;
}

Options parseArgs(int argc, char** argv) {
    Options o;
    // Optionals and flags record what was given, so that a missing argument can be told apart from
    // a default value after the loop.
    std::optional<std::string> element, file;
    bool haveWidth = false, haveHeight = false, haveDensity = false;
    bool endOfOptions = false;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Only arguments that start with two dashes are options. A bare "--" ends the options, so
        // a picture whose name starts with dashes can follow it.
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
            o.expect.supplied = true;
            continue;
        }
        // Brings "--width=640" and "--width 640" to the same name and value pair. Only the first
        // equals sign splits, so a stamp path may contain others.
        std::string_view name = arg, value;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (name == "--element" || name == "--width" || name == "--height" ||
                   name == "--density" || name == "--stamp") {
            if (i + 1 >= argc)
                throw UsageError{std::string(name) + " needs a value"};
            // Advances the loop index as well, so the value is not looked at again as an argument
            // of its own. It is taken as it stands, even if it starts with dashes.
            value = argv[++i];
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }

        // A repeated option overwrites the earlier value; only a second FILE is an error.
        if (name == "--element") {
            if (value.empty())
                throw UsageError{"--element must not be empty"};
            element = std::string(value);
        } else if (name == "--width") {
            o.expect.width = parsePixels(name, value);
            haveWidth = true;
        } else if (name == "--height") {
            o.expect.height = parsePixels(name, value);
            haveHeight = true;
        } else if (name == "--density") {
            const auto rule = picture_check::parseDensityRule(value);
            if (!rule)
                throw UsageError{"--density must be dpi96 or aspect1, not '" + std::string(value) +
                                 "'"};
            o.expect.density = *rule;
            haveDensity = true;
        } else if (name == "--stamp") {
            if (value.empty())
                throw UsageError{"--stamp must not be empty"};
            o.stamp = std::string(value);
        } else {
            // Reached only by the form with an equals sign, such as "--colour=1". "--supplied=1"
            // also ends here, because that flag is matched only without a value.
            throw UsageError{"unknown option '" + std::string(name) + "'"};
        }
    }
    // Checked after the loop so that the arguments may come in any order.
    if (!element)
        throw UsageError{"--element is required"};
    if (!haveWidth || !haveHeight)
        throw UsageError{"--width and --height are required"};
    if (!haveDensity)
        throw UsageError{"--density is required"};
    if (!file)
        throw UsageError{"FILE is required"};
    o.expect.element = *element;
    o.expect.file = *file;
    return o;
}

} // namespace

int main(int argc, char** argv) {
    // Help is recognised only as the sole argument. Next to others, "--help" is an unknown option
    // and "-h" is taken as FILE.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    Options opt;
    try {
        opt = parseArgs(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "picture_check: usage error: " << e.text << "\n" << kUsage;
        return 2;
    }

    const auto findings = picture_check::checkPictureFile(opt.expect);
    // Findings are printed before the stamp is touched, so they are shown even when the stamp
    // cannot be written.
    picture_check::printFindings(std::cerr, "picture_check", findings);

    const bool failed = picture_check::hasErrors(findings);
    std::string why;
    // The call is made for failed pictures too, with the outcome passed as a flag. A stamp error
    // gives status 1 even if the picture itself passed.
    if (!opt.stamp.empty() &&
        !picture_check::updateStamp(opt.stamp, !failed, opt.expect.file, why)) {
        std::cerr << "picture_check: error: cannot write stamp file " << opt.stamp << ": " << why
                  << "\n";
        return 1;
    }
    return failed ? 1 : 0;
}
