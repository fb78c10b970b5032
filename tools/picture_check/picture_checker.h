// Decides whether a picture is fit for one element of the board window, and says in plain words
// what is wrong and how to fix it. Toolkit-free so the build can run it before Qt is involved.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace picture_check {

enum class DensityRule {
    Dpi96,   // JFIF units 1 (dots per inch), 96 x 96
    Aspect1, // JFIF units 0 (aspect ratio only), 1 : 1
};

std::optional<DensityRule> parseDensityRule(std::string_view text);

struct Expectation {
    std::string file;    // shown in messages only
    std::string element; // the window element the picture is for, e.g. "Image3"
    int width = 0;
    int height = 0;
    DensityRule density = DensityRule::Dpi96;
    // A picture the user placed in their own folder: metadata that Qt ignores while drawing
    // (JFIF version, density) is only worth a warning there; bundled pictures must be exact.
    bool supplied = false;
};

enum class Severity { Error, Warning };

// Which rule a finding comes from, so callers and tests need not match on message text.
enum class Check {
    Unreadable,
    Empty,
    NotJpeg,
    Truncated,
    Malformed,
    NoJfif,
    JfifVersion,
    Density,
    FrameType,
    Precision,
    Components,
    Size,
    TrailingData,
};

struct Finding {
    Severity severity = Severity::Error;
    Check check = Check::Malformed;
    std::string message; // complete sentence(s) naming file, element, expected, found, fix
};

std::vector<Finding> checkPicture(std::span<const std::uint8_t> bytes, const Expectation& expect);

// For a file that could not be read at all; `reason` is the system's words (errno text).
Finding unreadableFinding(const Expectation& expect, const std::string& reason);

bool hasErrors(const std::vector<Finding>& findings);

} // namespace picture_check
