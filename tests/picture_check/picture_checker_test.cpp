/*
 * Runs picture_check::checkPicture on small JPEG streams and compares its findings with those
 * listed in table rows. CheckTable rows edit the default layout and vary the density rule and the
 * supplied flag, RawTable rows pass bytes that are cut short or not a JPEG at all, and
 * MessageTable rows look at the wording. verdicts reduces findings to sorted pairs of check and
 * severity, so a missing, extra or repeated finding fails the comparison, and joined adds the
 * messages to the failure output. expectation asks for the same 521x558 size and 96 dpi as the
 * default layout, so an unedited fixture yields no findings.
 */
#include "jpeg_fixture.h"
#include "picture_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using fixture::Bytes;
using fixture::JpegLayout;
using picture_check::Check;
using picture_check::DensityRule;
using picture_check::Severity;
using Verdict = std::pair<Check, Severity>;

constexpr auto E = Severity::Error;
constexpr auto W = Severity::Warning;

// The defaults match JpegLayout's defaults. If either side changes alone, rows that expect no
// finding start to fail, as do rows that expect exactly one.
picture_check::Expectation expectation(DensityRule rule = DensityRule::Dpi96,
                                       bool supplied = false) {
    picture_check::Expectation e;
    e.file = "/pics/board-2630.jpg";
    e.element = "Image3";
    e.width = 521;
    e.height = 558;
    e.density = rule;
    e.supplied = supplied;
    return e;
}

// Keeps duplicates, so a check reported twice does not pass as one. The pairs sort by Check first
// and then by Severity, both in enum order.
std::vector<Verdict> verdicts(const std::vector<picture_check::Finding>& findings) {
    std::vector<Verdict> v;
    for (const auto& f : findings)
        v.emplace_back(f.check, f.severity);
    std::sort(v.begin(), v.end());
    return v;
}

// One message per line, used only as extra output when an expectation fails; it is empty when
// there are no findings.
std::string joined(const std::vector<picture_check::Finding>& findings) {
    std::string all;
    for (const auto& f : findings)
        all += f.message + "\n";
    return all;
}

struct CheckCase {
    std::string name;
    // Applied to a default JpegLayout by jpegWith. It must hold a callable, because calling an
    // empty std::function throws; rows without a change use kNoEdit.
    std::function<void(JpegLayout&)> edit;
    DensityRule rule;
    // When true, a wrong JFIF version or density is only a warning. Wrong size, frame type or
    // component count and a missing JFIF header stay errors, as the supplied_still_error and cmyk
    // rows pin down.
    bool supplied;
    // May be written in any order, since the test sorts a copy. An empty list means that the
    // picture must pass without even a warning.
    std::vector<Verdict> expected;
};

// Must stay in CheckCase's namespace for googletest to find it; it labels a failing row by name.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTable, GivesExactlyTheExpectedFindings) {
    const CheckCase& c = GetParam();
    const auto findings =
        picture_check::checkPicture(fixture::jpegWith(c.edit), expectation(c.rule, c.supplied));
    // The parameter is const and shared, so the sorting is done on a copy.
    std::vector<Verdict> want = c.expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(verdicts(findings), want) << joined(findings);
    // hasErrors must be true exactly when the row lists an error. Rows with warnings alone, such
    // as trailing_bytes, show that a warning does not count.
    EXPECT_EQ(
        picture_check::hasErrors(findings),
        std::any_of(want.begin(), want.end(), [](const Verdict& v) { return v.second == E; }));
}

const auto kNoEdit = [](JpegLayout&) {};
// No density unit and a 1:1 ratio, which is what Aspect1 asks for. The same edit passes under
// Aspect1 and gives a Density error under Dpi96.
const auto kAspect = [](JpegLayout& s) {
    s.units = 0;
    s.xDensity = 1;
    s.yDensity = 1;
};

// Each row lists the complete set of findings, so it also proves that the other checks stay
// silent. The density rows vary one part at a time: dpi96_only_in_x keeps x at 96 and sets y to
// 72, and dots_per_cm_for_dpi96 keeps both numbers at 96 and changes only the unit. Both are
// errors, so the unit and both axes have to match.
INSTANTIATE_TEST_SUITE_P(
    Checker, CheckTable,
    ::testing::Values(
        CheckCase{"good_dpi96", kNoEdit, DensityRule::Dpi96, false, {}},
        CheckCase{"good_dpi96_supplied", kNoEdit, DensityRule::Dpi96, true, {}},
        CheckCase{"good_aspect1", kAspect, DensityRule::Aspect1, false, {}},
        CheckCase{"wrong_width", [](JpegLayout &s) { s.width = 520; }, DensityRule::Dpi96, false,
                  {{Check::Size, E}}},
        CheckCase{"wrong_height", [](JpegLayout &s) { s.height = 559; }, DensityRule::Dpi96, false,
                  {{Check::Size, E}}},
        CheckCase{"width_height_swapped",
                  [](JpegLayout &s) {
                      // The pixel count is unchanged by the swap, so only comparing each side with
                      // its own expected value catches this. Two wrong sides still give a single
                      // Size finding.
                      s.width = 558;
                      s.height = 521;
                  },
                  DensityRule::Dpi96, false, {{Check::Size, E}}},
        CheckCase{"wrong_size_supplied_still_error", [](JpegLayout &s) { s.width = 1024; },
                  DensityRule::Dpi96, true, {{Check::Size, E}}},
        CheckCase{"progressive", [](JpegLayout &s) { s.sof = 0xC2; }, DensityRule::Dpi96, false,
                  {{Check::FrameType, E}}},
        CheckCase{"progressive_supplied_still_error", [](JpegLayout &s) { s.sof = 0xC2; },
                  DensityRule::Dpi96, true, {{Check::FrameType, E}}},
        CheckCase{"extended_sequential", [](JpegLayout &s) { s.sof = 0xC1; }, DensityRule::Dpi96,
                  false, {{Check::FrameType, E}}},
        CheckCase{"arithmetic", [](JpegLayout &s) { s.sof = 0xC9; }, DensityRule::Dpi96, false,
                  {{Check::FrameType, E}}},
        CheckCase{"progressive_arithmetic", [](JpegLayout &s) { s.sof = 0xCA; },
                  DensityRule::Dpi96, false, {{Check::FrameType, E}}},
        CheckCase{"lossless", [](JpegLayout &s) { s.sof = 0xC3; }, DensityRule::Dpi96, false,
                  {{Check::FrameType, E}}},
        CheckCase{"twelve_bit",
                  [](JpegLayout &s) {
                      // Baseline allows 8-bit samples only, so a 12-bit file needs another frame
                      // type. That is why this row expects two findings.
                      s.sof = 0xC1;
                      s.precision = 12;
                  },
                  DensityRule::Dpi96, false, {{Check::FrameType, E}, {Check::Precision, E}}},
        CheckCase{"greyscale", [](JpegLayout &s) { s.components = 1; }, DensityRule::Dpi96, false,
                  {{Check::Components, E}}},
        CheckCase{"cmyk", [](JpegLayout &s) { s.components = 4; }, DensityRule::Dpi96, true,
                  {{Check::Components, E}}},
        CheckCase{"two_components", [](JpegLayout &s) { s.components = 2; }, DensityRule::Dpi96,
                  false, {{Check::Components, E}}},
        CheckCase{"no_jfif_exif_only",
                  [](JpegLayout &s) {
                      // With no JFIF header there is no version or density to judge, so NoJfif
                      // must be the only finding. An Exif header does not stand in for it.
                      s.jfif = false;
                      s.exif = true;
                  },
                  DensityRule::Dpi96, false, {{Check::NoJfif, E}}},
        CheckCase{"no_jfif_supplied_still_error", [](JpegLayout &s) { s.jfif = false; },
                  DensityRule::Dpi96, true, {{Check::NoJfif, E}}},
        CheckCase{"jfif_1_02_strict", [](JpegLayout &s) { s.jfifMinor = 2; }, DensityRule::Dpi96,
                  false, {{Check::JfifVersion, E}}},
        CheckCase{"jfif_1_02_supplied", [](JpegLayout &s) { s.jfifMinor = 2; }, DensityRule::Dpi96,
                  true, {{Check::JfifVersion, W}}},
        CheckCase{"jfif_1_00_strict", [](JpegLayout &s) { s.jfifMinor = 0; }, DensityRule::Dpi96,
                  false, {{Check::JfifVersion, E}}},
        CheckCase{"jfif_2_01_strict", [](JpegLayout &s) { s.jfifMajor = 2; }, DensityRule::Dpi96,
                  false, {{Check::JfifVersion, E}}},
        CheckCase{"dpi72_strict",
                  [](JpegLayout &s) {
                      // Together with the next row this shows the effect of supplied: the picture
                      // is identical, and only the severity changes from error to warning.
                      s.xDensity = 72;
                      s.yDensity = 72;
                  },
                  DensityRule::Dpi96, false, {{Check::Density, E}}},
        CheckCase{"dpi72_supplied",
                  [](JpegLayout &s) {
                      s.xDensity = 72;
                      s.yDensity = 72;
                  },
                  DensityRule::Dpi96, true, {{Check::Density, W}}},
        CheckCase{"dpi96_only_in_x", [](JpegLayout &s) { s.yDensity = 72; }, DensityRule::Dpi96,
                  false, {{Check::Density, E}}},
        CheckCase{"dots_per_cm_for_dpi96", [](JpegLayout &s) { s.units = 2; }, DensityRule::Dpi96,
                  false, {{Check::Density, E}}},
        CheckCase{"aspect_file_for_dpi96", kAspect, DensityRule::Dpi96, false,
                  {{Check::Density, E}}},
        CheckCase{"dpi96_file_for_aspect1", kNoEdit, DensityRule::Aspect1, false,
                  {{Check::Density, E}}},
        CheckCase{"dpi96_file_for_aspect1_supplied", kNoEdit, DensityRule::Aspect1, true,
                  {{Check::Density, W}}},
        CheckCase{"aspect_2_to_1_for_aspect1",
                  [](JpegLayout &s) {
                      // The unit is right for Aspect1 but the ratio is not, so a check of the unit
                      // alone would let this through.
                      s.units = 0;
                      s.xDensity = 2;
                      s.yDensity = 1;
                  },
                  DensityRule::Aspect1, false, {{Check::Density, E}}},
        CheckCase{"supplied_version_and_density_both_warn",
                  [](JpegLayout &s) {
                      // Two warnings together must not add up to an error; hasErrors has to stay
                      // false here.
                      s.jfifMinor = 2;
                      s.xDensity = 72;
                      s.yDensity = 72;
                  },
                  DensityRule::Dpi96, true, {{Check::JfifVersion, W}, {Check::Density, W}}},
        CheckCase{"no_end_of_image", [](JpegLayout &s) { s.eoi = false; }, DensityRule::Dpi96,
                  false, {{Check::Truncated, E}}},
        CheckCase{"trailing_bytes", [](JpegLayout &s) { s.trailing = 16; }, DensityRule::Dpi96,
                  false, {{Check::TrailingData, W}}},
        CheckCase{"several_faults_all_reported",
                  [](JpegLayout &s) {
                      // Four independent faults: SOF2, one component, 100 pixels wide instead of
                      // 521, and 72 dpi in x. The checker must not stop at the first, so that one
                      // run shows everything to correct.
                      s.sof = 0xC2;
                      s.components = 1;
                      s.width = 100;
                      s.xDensity = 72;
                  },
                  DensityRule::Dpi96, false,
                  {{Check::FrameType, E},
                   {Check::Components, E},
                   {Check::Size, E},
                   {Check::Density, E}}}),
    [](const auto &info) { return info.param.name; });

// For input that no layout edit can produce. These rows share the default expectation, so the rule
// is Dpi96 and supplied is false.
struct RawCase {
    std::string name;
    Bytes bytes;
    std::vector<Verdict> expected;
};

void PrintTo(const RawCase& c, std::ostream* os) {
    *os << c.name;
}

class RawTable : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawTable, GivesExactlyTheExpectedFindings) {
    const auto findings = picture_check::checkPicture(GetParam().bytes, expectation());
    // Unlike in CheckTable, expected is compared as written. A row with several verdicts must
    // therefore list them in enum order, as cut_after_sof_wrong_size does with Truncated before
    // Size.
    EXPECT_EQ(verdicts(findings), GetParam().expected) << joined(findings);
}

// Keeps the first n bytes. n must not exceed the size, because resize would then append zeros
// instead of cutting. For example, cutting the default fixture to 10 keeps the SOI and 8 of the 18
// APP0 bytes, and taking 3 off its 153 bytes removes the end marker and the last scan byte.
Bytes cut(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

// Offsets into the default fixture: SOI 0, APP0 2..19, DQT 20..88, SOF0 89..107.
INSTANTIATE_TEST_SUITE_P(
    Checker, RawTable,
    ::testing::Values(
        RawCase{"empty", {}, {{Check::Empty, E}}},
        RawCase{"png_renamed", fixture::pngSignature(), {{Check::NotJpeg, E}}},
        RawCase{"text_file", fixture::text("hello, world\n"), {{Check::NotJpeg, E}}},
        RawCase{"cut_inside_app0", cut(fixture::jpeg({}), 10), {{Check::Truncated, E}}},
        RawCase{"cut_inside_dqt", cut(fixture::jpeg({}), 40), {{Check::Truncated, E}}},
        RawCase{"cut_inside_sof", cut(fixture::jpeg({}), 100), {{Check::Truncated, E}}},
        // The frame was read in full, so its faults are still worth reporting.
        RawCase{"cut_after_sof_wrong_size",
                cut(fixture::jpegWith([](JpegLayout& s) { s.width = 10; }), 110),
                {{Check::Truncated, E}, {Check::Size, E}}},
        RawCase{"cut_inside_scan",
                cut(fixture::jpeg({}), fixture::jpeg({}).size() - 3),
                {{Check::Truncated, E}}},
        RawCase{"missing_sof",
                [] {
                    // 89 bytes end exactly where SOF0 would begin, so the scan header appended
                    // next follows the DQT with no frame before it. The result is Malformed alone,
                    // even though no end marker follows either.
                    Bytes b = cut(fixture::jpeg({}), 89);
                    fixture::segment(b, 0xDA, {1, 1, 0, 0, 63, 0});
                    return b;
                }(),
                {{Check::Malformed, E}}}),
    [](const auto& info) { return info.param.name; });

// The cuts in RawTable are fixed numbers. If the fixture's segments change size, this test fails
// and points to the cause, where the rows might go on passing while cutting somewhere else.
TEST(Checker, FixtureOffsetsUsedAboveStillHold) {
    const Bytes b = fixture::jpeg({});
    // 110 is the largest fixed cut, so this keeps every such cut a real shortening. It also guards
    // the indexing below.
    ASSERT_GT(b.size(), 110u);
    EXPECT_EQ(b[2], 0xFF);
    EXPECT_EQ(b[3], 0xE0);
    // 2 bytes of SOI plus the 18-byte APP0 segment.
    EXPECT_EQ(b[20], 0xFF);
    EXPECT_EQ(b[21], 0xDB);
    // 20 plus the 69 bytes of DQT: marker 2, length 2, payload 65.
    EXPECT_EQ(b[89], 0xFF);
    EXPECT_EQ(b[90], 0xC0);
}

// Each row must have exactly one fault, because the test reads a single message.
struct MessageCase {
    std::string name;
    Bytes bytes;
    picture_check::Expectation expect;
    // Each text is searched for on its own, so neither their order nor the wording between them is
    // fixed.
    std::vector<std::string> mustContain;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class MessageTable : public ::testing::TestWithParam<MessageCase> {};

// A technician reads these at build time: each must name the file and the element, say what
// was found and what was expected, and give a command that fixes it.
TEST_P(MessageTable, NamesFileElementFoundExpectedAndFix) {
    const MessageCase& c = GetParam();
    const auto findings = picture_check::checkPicture(c.bytes, c.expect);
    // This has to be an ASSERT, since front() on an empty vector is undefined behaviour.
    ASSERT_EQ(findings.size(), 1u) << joined(findings);
    const std::string& m = findings.front().message;
    // rfind with position 0 can match only at the start, so a result of 0 means that the message
    // begins with the prefix, here "/pics/board-2630.jpg (Image3): ".
    EXPECT_EQ(m.rfind(c.expect.file + " (" + c.expect.element + "): ", 0), 0u) << m;
    for (const auto& s : c.mustContain)
        EXPECT_NE(m.find(s), std::string::npos) << "missing '" << s << "' in: " << m;
}

// The suggested commands take their numbers from the expectation, not from the picture: the
// progressive row has the right size and still expects the 521x558 resize. The Aspect1 row needs a
// different density option, because its rule has no unit. In the truncated row, FFDB starts at
// byte 20 and declares 67 bytes, 65 of payload and 2 of length; the number that remain is left
// open.
INSTANTIATE_TEST_SUITE_P(
    Checker, MessageTable,
    ::testing::Values(
        MessageCase{"progressive",
                    fixture::jpegWith([](JpegLayout& s) { s.sof = 0xC2; }),
                    expectation(),
                    {"progressive JPEG (SOF2)", "needs a baseline JPEG",
                     "Re-save it as baseline, e.g.: convert IN.jpg", "-interlace none",
                     "-units PixelsPerInch -density 96",
                     "-resize 521x558 -background black -gravity center -extent 521x558 OUT.jpg"}},
        MessageCase{"arithmetic",
                    fixture::jpegWith([](JpegLayout& s) { s.sof = 0xC9; }),
                    expectation(),
                    {"arithmetic-coded JPEG (SOF9)", "baseline", "convert IN.jpg"}},
        MessageCase{"wrong_size",
                    fixture::jpegWith([](JpegLayout& s) { s.width = 520; }),
                    expectation(),
                    {"the picture is 520x558 pixels; the window needs exactly 521x558 pixels",
                     "-resize 521x558 -background black -gravity center -extent 521x558 OUT.jpg"}},
        MessageCase{
            "greyscale",
            fixture::jpegWith([](JpegLayout& s) { s.components = 1; }),
            expectation(),
            {"a greyscale JPEG (1 component); the window needs a colour JPEG with 3 components",
             "-colorspace sRGB"}},
        MessageCase{"cmyk",
                    fixture::jpegWith([](JpegLayout& s) { s.components = 4; }),
                    expectation(),
                    {"a CMYK JPEG (4 components); the window needs a colour JPEG with 3 components",
                     "-type TrueColor"}},
        MessageCase{"png_renamed",
                    fixture::pngSignature(),
                    expectation(),
                    {"this is a PNG file, not a JPEG", "521x558 baseline JPEG", "convert IN.png"}},
        MessageCase{
            "empty", {}, expectation(), {"the file is empty (0 bytes)", "521x558", "convert"}},
        MessageCase{"no_jfif",
                    fixture::jpegWith([](JpegLayout& s) {
                        // Both edits matter: dropping JFIF causes the finding, and adding Exif
                        // brings out the part of the message that mentions the APP1 header.
                        s.jfif = false;
                        s.exif = true;
                    }),
                    expectation(),
                    {"no JFIF APP0 header (only an Exif APP1 header", "convert IN.jpg"}},
        MessageCase{"jfif_version",
                    fixture::jpegWith([](JpegLayout& s) { s.jfifMinor = 2; }),
                    expectation(),
                    {"JFIF version 1.02; the window expects JFIF version 1.01"}},
        MessageCase{"dpi72",
                    fixture::jpegWith([](JpegLayout& s) {
                        s.xDensity = 72;
                        s.yDensity = 72;
                    }),
                    expectation(),
                    {"density is 72x72 dots per inch; the window expects 96x96 dots per inch",
                     "-density 96"}},
        MessageCase{"aspect1_fix_uses_undefined_units",
                    fixture::jpegWith([](JpegLayout&) {}),
                    expectation(DensityRule::Aspect1),
                    {"96x96 dots per inch",
                     "the window expects no density unit, aspect ratio 1:1 (aspect1)",
                     "-set units Undefined -density 1x1"}},
        MessageCase{"truncated",
                    cut(fixture::jpeg({}), 40),
                    expectation(),
                    {"segment FFDB at byte 20 declares 67 bytes but only",
                     "remain; the file looks truncated", "convert IN.jpg"}},
        MessageCase{"no_end_of_image",
                    fixture::jpegWith([](JpegLayout& s) { s.eoi = false; }),
                    expectation(),
                    {"the image data ends without an end-of-image marker (FFD9)"}}),
    [](const auto& info) { return info.param.name; });

// Here there are no bytes to check, so the finding is built straight from the expectation and the
// system's reason. It must still name the file, the element and the required size, like the other
// messages.
TEST(Checker, UnreadableFileNamesTheReason) {
    const auto f = picture_check::unreadableFinding(expectation(), "No such file or directory");
    EXPECT_EQ(f.severity, Severity::Error);
    EXPECT_EQ(f.check, Check::Unreadable);
    EXPECT_NE(f.message.find("/pics/board-2630.jpg (Image3)"), std::string::npos);
    EXPECT_NE(f.message.find("No such file or directory"), std::string::npos);
    EXPECT_NE(f.message.find("521x558"), std::string::npos);
}

// The names are matched exactly, including case: dpi96 is accepted and DPI96 is not. An unknown
// name gives a result that tests false, with no fallback to a default rule.
TEST(Checker, DensityRuleNames) {
    EXPECT_EQ(picture_check::parseDensityRule("dpi96"), DensityRule::Dpi96);
    EXPECT_EQ(picture_check::parseDensityRule("aspect1"), DensityRule::Aspect1);
    EXPECT_FALSE(picture_check::parseDensityRule("DPI96"));
    EXPECT_FALSE(picture_check::parseDensityRule(""));
}

} // namespace
