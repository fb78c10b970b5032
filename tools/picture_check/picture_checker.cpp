/*
 * Turns the parse result of a picture into findings, each saying what was found, what the window
 * expects and how to put it right. Empty input and files that are not JPEGs yield one finding and
 * end the check; other damage is reported and the headers seen before it are still judged. Small
 * helpers supply the wording and a suggested ImageMagick command, and a collector joins the pieces
 * and keeps the findings in the order they were added. Nothing here opens a file: the caller
 * passes the bytes, or the reason they could not be read.
 */
#include "picture_checker.h"

#include "jpeg_markers.h"

#include <algorithm>

namespace picture_check {
namespace {

using jpeg::FileKind;

struct DensityTriple {
    int units;
    int x;
    int y;
};

// The exact JFIF values for a rule: units 1 with 96 by 96, or units 0 with 1 by 1.
DensityTriple wanted(DensityRule rule) {
    return rule == DensityRule::Dpi96 ? DensityTriple{1, 96, 96} : DensityTriple{0, 1, 1};
}

std::string sizeText(const Expectation& e) {
    return std::to_string(e.width) + "x" + std::to_string(e.height);
}

std::string wantedPicture(const Expectation& e) {
    return "the window needs a " + sizeText(e) + " baseline JPEG here";
}

// Picks a placeholder input name for the suggested command, with the extension of the real format
// rather than that of the user's file. Kinds without a case of their own, including Unknown, get
// IN.jpg.
std::string inputName(FileKind kind) {
    switch (kind) {
    case FileKind::Png:
        return "IN.png";
    case FileKind::Gif:
        return "IN.gif";
    case FileKind::Bmp:
        return "IN.bmp";
    case FileKind::Tiff:
        return "IN.tif";
    case FileKind::Webp:
        return "IN.webp";
    case FileKind::Heif:
        return "IN.heic";
    default:
        return "IN.jpg";
    }
}

// Units come straight from a byte in the file, so values above 2 are possible and are shown as a
// number instead of being rejected.
std::string densityWords(int units, int x, int y) {
    const std::string xy = std::to_string(x) + "x" + std::to_string(y);
    switch (units) {
    case 0:
        return "no density unit, aspect ratio " + std::to_string(x) + ":" + std::to_string(y);
    case 1:
        return xy + " dots per inch";
    case 2:
        return xy + " dots per centimetre";
    default:
        return "unknown density unit " + std::to_string(units) + " with " + xy;
    }
}

// Names the coding process and adds the SOF number. The markers without a case are the
// hierarchical ones, split by isArithmeticSof: C5 gives "hierarchical JPEG (SOF5)" and CD gives
// "hierarchical arithmetic-coded JPEG (SOF13)".
std::string frameWords(std::uint8_t m) {
    const std::string name = " (" + jpeg::sofName(m) + ")";
    switch (m) {
    case 0xC0:
        return "baseline JPEG" + name;
    case 0xC1:
        return "extended sequential JPEG" + name;
    case 0xC2:
        return "progressive JPEG" + name;
    case 0xC3:
        return "lossless JPEG" + name;
    case 0xC9:
        return "arithmetic-coded JPEG" + name;
    case 0xCA:
        return "progressive arithmetic-coded JPEG" + name;
    case 0xCB:
        return "lossless arithmetic-coded JPEG" + name;
    default:
        break;
    }
    if (jpeg::isArithmeticSof(m))
        return "hierarchical arithmetic-coded JPEG" + name;
    return "hierarchical JPEG" + name;
}

// Used for counts other than 3, so three components have no wording of their own.
std::string componentWords(std::size_t n) {
    if (n == 1)
        return "a greyscale JPEG (1 component)";
    if (n == 4)
        return "a CMYK JPEG (4 components)";
    return "a JPEG with " + std::to_string(n) + " components";
}

// Keeps a reference to the expectation, which must therefore outlive the collector.
class Collector {
public:
    explicit Collector(const Expectation& e)
        : e_(e) {}

    // Builds "file (element): found; expected. fix". Pass found and expected as fragments without
    // a full stop, since the punctuation is added here, and fix as a complete sentence or an empty
    // string.
    void add(Severity s, Check c, const std::string& found, const std::string& expected,
             const std::string& fix) {
        std::string msg = prefix() + found + "; " + expected + ".";
        if (!fix.empty())
            msg += " " + fix;
        findings_.push_back({s, c, std::move(msg)});
    }

    // Metadata rules are exact for bundled pictures and advisory for supplied ones.
    Severity strictness() const { return e_.supplied ? Severity::Warning : Severity::Error; }

    // "<memory>" stands in for the name when the expectation carries no file.
    std::string prefix() const {
        return (e_.file.empty() ? std::string("<memory>") : e_.file) + " (" + e_.element + "): ";
    }

    // Moves the findings out, so call it last.
    std::vector<Finding> take() { return std::move(findings_); }

private:
    const Expectation& e_;
    std::vector<Finding> findings_;
};

} // namespace

// Matching is exact and case-sensitive; any other text gives nullopt, which the caller must
// handle.
std::optional<DensityRule> parseDensityRule(std::string_view text) {
    if (text == "dpi96")
        return DensityRule::Dpi96;
    if (text == "aspect1")
        return DensityRule::Aspect1;
    return std::nullopt;
}

// Resizing keeps the aspect ratio and the extent step pads the rest, so the order matters. A
// 1000x500 picture for a 640x480 element becomes 640x320 and then gets 80 black rows above and
// below.
static std::string fixCommandFor(const Expectation& e, FileKind kind) {
    const std::string density = e.density == DensityRule::Dpi96
                                    ? "-units PixelsPerInch -density 96"
                                    : "-set units Undefined -density 1x1";
    // Fitted inside the size and padded with the window's black, never stretched.
    return "convert " + inputName(kind) +
           " -strip -colorspace sRGB -type TrueColor -interlace none " + density + " -resize " +
           sizeText(e) + " -background black -gravity center -extent " + sizeText(e) + " OUT.jpg";
}

// Warnings do not count, and an empty list gives false.
bool hasErrors(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

Finding unreadableFinding(const Expectation& e, const std::string& reason) {
    Collector c(e);
    c.add(Severity::Error, Check::Unreadable, "cannot read the file: " + reason, wantedPicture(e),
          "Check that the file exists at this path and is readable.");
    // The add above has stored exactly one finding, so front is valid.
    return c.take().front();
}

// Apart from the two early returns the checks are independent, so one picture can collect several
// findings. An empty list means that it met every rule.
std::vector<Finding> checkPicture(std::span<const std::uint8_t> bytes, const Expectation& e) {
    Collector c(e);
    const jpeg::ParseResult r = jpeg::parseJpeg(bytes);
    // Starts in lower case because it is joined to the end of a sentence such as "Resize it, ".
    const std::string fixJpeg = "e.g.: " + fixCommandFor(e, FileKind::Jpeg);

    if (r.error == jpeg::ParseError::Empty) {
        c.add(Severity::Error, Check::Empty, "the file is empty (0 bytes)", wantedPicture(e),
              "Save the picture again, " + fixJpeg);
        return c.take();
    }
    if (r.error == jpeg::ParseError::NotJpeg) {
        // Empty input has already returned, so a kind other than Unknown means that another format
        // was recognised by its signature.
        const bool known = r.kind != FileKind::Unknown;
        const std::string found = known ? "this is a " + std::string(jpeg::fileKindName(r.kind)) +
                                              " file, not a JPEG (renamed to the wrong extension?)"
                                        : "not a JPEG file: " + r.errorText;
        // Passes the detected kind, so a PNG named .jpg gets a command that reads IN.png.
        c.add(Severity::Error, Check::NotJpeg, found, wantedPicture(e),
              "Convert it, e.g.: " + fixCommandFor(e, r.kind));
        return c.take();
    }
    if (!r.ok()) {
        // The parser's remaining errors fall into two groups: data cut short, where copying the
        // file again may help, and everything else, reported as Malformed.
        const bool cut = r.error == jpeg::ParseError::Truncated;
        c.add(Severity::Error, cut ? Check::Truncated : Check::Malformed,
              (cut ? "" : "damaged JPEG: ") + r.errorText, wantedPicture(e),
              cut ? "Copy the complete file again, or re-save it, " + fixJpeg
                  : "Re-save it with a picture editor, " + fixJpeg);
    }

    // After a parse error only what was actually seen is judged: the absence of a header that
    // lay beyond the damage says nothing.
    if (r.jfif) {
        const jpeg::JfifInfo& j = *r.jfif;
        // Only 1.01 passes. The minor number is padded to two digits, so a minor byte of 2 is
        // shown as 1.02.
        if (j.versionMajor != 1 || j.versionMinor != 1) {
            c.add(c.strictness(), Check::JfifVersion,
                  "JFIF version " + std::to_string(j.versionMajor) + "." +
                      (j.versionMinor < 10 ? "0" : "") + std::to_string(j.versionMinor),
                  "the window expects JFIF version 1.01",
                  "Re-save it with ImageMagick, which writes 1.01, " + fixJpeg);
        }
        const DensityTriple w = wanted(e.density);
        // Compares the stored numbers, not their meaning: a ratio of 2:2 fails aspect1 although it
        // is also square, and a density given per centimetre fails dpi96 whatever its value.
        if (j.densityUnits != w.units || j.xDensity != w.x || j.yDensity != w.y) {
            c.add(c.strictness(), Check::Density,
                  "density is " + densityWords(j.densityUnits, j.xDensity, j.yDensity),
                  "the window expects " + densityWords(w.units, w.x, w.y) + " (" +
                      (e.density == DensityRule::Dpi96 ? "dpi96" : "aspect1") + ")",
                  "Set the density, " + fixJpeg);
        }
    } else if (r.ok()) {
        // An error even for supplied pictures, unlike a wrong version or density. It needs a parse
        // without errors, because otherwise the header might lie beyond the damage.
        c.add(Severity::Error, Check::NoJfif,
              std::string("no JFIF APP0 header") +
                  (r.hasExif ? " (only an Exif APP1 header, as cameras and phones write)" : ""),
              "the window needs a JFIF JPEG", "Re-save it so a JFIF header is written, " + fixJpeg);
    }

    if (r.frame) {
        const jpeg::FrameInfo& f = *r.frame;
        // Only C0 passes; extended sequential and progressive frames are refused as well.
        if (f.marker != 0xC0) {
            c.add(Severity::Error, Check::FrameType, frameWords(f.marker),
                  "the window needs a baseline JPEG (SOF0, Huffman-coded)",
                  "Re-save it as baseline, " + fixJpeg);
        }
        if (f.precision != 8) {
            c.add(Severity::Error, Check::Precision, std::to_string(f.precision) + "-bit samples",
                  "the window needs 8-bit samples",
                  "Re-save it with 8 bits per sample, " + fixJpeg);
        }
        // Judges the number of components only; their identifiers are not looked at.
        if (f.componentIds.size() != 3) {
            c.add(Severity::Error, Check::Components, componentWords(f.componentIds.size()),
                  "the window needs a colour JPEG with 3 components (YCbCr)",
                  "Convert it to RGB colour, " + fixJpeg);
        }
        // Both dimensions must match exactly, so a picture with width and height swapped fails
        // unless it is square.
        if (f.width != e.width || f.height != e.height) {
            c.add(Severity::Error, Check::Size,
                  "the picture is " + std::to_string(f.width) + "x" + std::to_string(f.height) +
                      " pixels",
                  "the window needs exactly " + sizeText(e) + " pixels (width x height)",
                  "Resize it, " + fixJpeg);
        }
    }

    // A parse without errors has reached the scan, so a missing eoiOffset really means that no
    // marker was found. After an error the search never ran, and testing it would report the
    // damage twice.
    if (r.ok()) {
        if (!r.eoiOffset) {
            c.add(Severity::Error, Check::Truncated,
                  "the image data ends without an end-of-image marker (FFD9); the file looks "
                  "truncated",
                  wantedPicture(e), "Copy the complete file again, or re-save it, " + fixJpeg);
        } else if (r.trailingBytes > 0) {
            // A warning whether or not the picture is supplied, so trailing bytes alone do not
            // make hasErrors true.
            c.add(Severity::Warning, Check::TrailingData,
                  std::to_string(r.trailingBytes) +
                      " bytes follow the end-of-image marker and are ignored",
                  "a JPEG normally ends with its end-of-image marker",
                  "Strip them by re-saving it, " + fixJpeg);
        }
    }
    return c.take();
}

} // namespace picture_check
