/*
 * Checks that description text becomes either pairs of element and words or errors that name the
 * file and line. The in-memory tests go through parse(), which supplies a fixed path and the ten
 * element names; the on-disk tests go through read(), which looks in a folder made afresh for the
 * running test. Two tables of named cases drive most of the fault tests, each case yielding
 * exactly one error. A missing file is kept apart from the faults: it sets absent and leaves
 * errors empty. The last test covers cppStringLiteral on its own.
 */
#include "descriptions.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using picture_check::DescriptionFault;

// The order counts: undescribedElements is expected to return the names left over in this order.
constexpr std::array<std::string_view, 10> Elements{"Image1", "Image2", "Image3", "Image4",
                                                    "Image5", "Image6", "Image7", "Image8",
                                                    "Image9", "Image10"};

// Nothing is created at this path; the in-memory tests only check that messages begin with it.
const std::string File = "/shop/pictures/descriptions.txt";

picture_check::DescriptionFile parse(std::string_view text) {
    return picture_check::parseDescriptions(text, File, Elements);
}

// Gives the size checks something to print when they fail: one message per line, or an empty
// string when there are no errors.
std::string joined(const picture_check::DescriptionFile& file) {
    std::string all;
    for (const auto& error : file.errors)
        all += error.message + "\n";
    return all;
}

struct BadFile {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    std::string name;
    std::string text;
    DescriptionFault fault;
    int line;
    std::string says; // what the message must say after "FILE:LINE: "
};

class BadFiles : public ::testing::TestWithParam<BadFile> {};

// Each stops the build with the file, the line and what is wrong.
TEST_P(BadFiles, AreRefusedWithFileLineAndFault) {
    const BadFile& c = GetParam();
    const auto file = parse(c.text);
    // ASSERT rather than EXPECT: front() on an empty vector is undefined, so the test must stop
    // here when no error came back.
    ASSERT_EQ(file.errors.size(), 1u) << joined(file);
    const auto& error = file.errors.front();
    EXPECT_EQ(error.fault, c.fault);
    EXPECT_EQ(error.line, c.line);
    // A fault of the whole file names no line.
    const std::string where = File + (c.line ? ":" + std::to_string(c.line) : "") + ": ";
    // The place must open the message, for example "/shop/pictures/descriptions.txt:4: " for the
    // duplicate, while the words in says may stand anywhere in it.
    EXPECT_TRUE(error.message.starts_with(where)) << error.message;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
}

// With the 7 characters of "Image6" and its tab this makes a line of 1001, one past the limit.
const std::string Long(994, 'x');

// Positions count from 1: in second_tab, Image6 takes characters 1 to 6, the first tab 7 and Board
// 8 to 12, so the fault is at 13. The UTF-16 cases pass their length, because a std::string built
// from the bare literal would end at its first zero byte. Some literals are split after an escape
// so that the next character does not join it, as the "a" of "ard" would join \x7f.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, BadFiles,
    ::testing::Values(
        BadFile{"unknown_element", "Image6\tBoard\nImage11\tA board\n",
                DescriptionFault::UnknownElement, 2, "'Image11' is not a picture element"},
        BadFile{"element_in_lower_case", "image6\tBoard\n", DescriptionFault::UnknownElement, 1,
                "'image6'"},
        BadFile{"label_is_no_picture", "Label1\tfix.example\n", DescriptionFault::UnknownElement, 1,
                "use Image1 to Image10"},
        BadFile{"duplicate", "Image6\tBoard\nImage7\tOther\n\nImage6\tAgain\n",
                DescriptionFault::Duplicate, 4, "Image6 is described twice (first on line 1)"},
        BadFile{"empty_text", "Image6\t\n", DescriptionFault::EmptyText, 1,
                "the description of Image6 is empty"},
        BadFile{"only_spaces", "Image6\t   \n", DescriptionFault::EmptyText, 1, "is empty"},
        BadFile{"spaces_instead_of_tab", "Image6    Board\n", DescriptionFault::NoTab, 1,
                "no tab on the line"},
        BadFile{"second_tab", "Image6\tBoard\twith a tab\n", DescriptionFault::ControlCharacter, 1,
                "a control character (U+0009) at character 13"},
        BadFile{"escape", "Image6\t\x1b[31mRed\n", DescriptionFault::ControlCharacter, 1,
                "(U+001B) at character 8"},
        BadFile{"delete",
                "Image6\tBo\x7f"
                "ard\n",
                DescriptionFault::ControlCharacter, 1, "(U+007F)"},
        BadFile{"c1_next_line", "Image6\tBoard\xc2\x85more\n", DescriptionFault::ControlCharacter,
                1, "(U+0085) at character 13"},
        BadFile{"carriage_return_inside", "Image6\tBo\rard\n", DescriptionFault::ControlCharacter,
                1, "(U+000D)"},
        BadFile{"latin1_not_utf8", "Image6\tPlatine mit L\xf6tpunkten\n",
                DescriptionFault::InvalidUtf8, 1, "invalid UTF-8 at byte 21 of the line"},
        BadFile{"cut_utf8", "Image6\tBoard \xe2\x82\n", DescriptionFault::InvalidUtf8, 1,
                "save the file as UTF-8"},
        BadFile{"overlong_slash", "Image6\t\xc0\xaf\n", DescriptionFault::InvalidUtf8, 1,
                "at byte 8"},
        BadFile{"surrogate", "Image6\t\xed\xa0\x80\n", DescriptionFault::InvalidUtf8, 1,
                "invalid UTF-8"},
        BadFile{"line_separator", "Image6\tBoard\xe2\x80\xa8two lines\n",
                DescriptionFault::ControlCharacter, 1,
                "a line separator (U+2028) at character 13 of the line"},
        BadFile{"paragraph_separator", "Image6\t\xe2\x80\xa9\n", DescriptionFault::ControlCharacter,
                1, "a paragraph separator (U+2029) at character 8"},
        BadFile{"right_to_left_override",
                "Image6\tBoard \xe2\x80\xae"
                "axe\n",
                DescriptionFault::ControlCharacter, 1,
                "a bidirectional control (U+202E) at character 14 of the line"},
        BadFile{"arabic_letter_mark", "Image6\t\xd8\x9c\n", DescriptionFault::ControlCharacter, 1,
                "a bidirectional control (U+061C)"},
        BadFile{"first_strong_isolate_in_element",
                "Image\xe2\x81\xa8"
                "6\tBoard\n",
                DescriptionFault::ControlCharacter, 1, "(U+2068) at character 6"},
        BadFile{"utf16_little_endian_with_mark",
                std::string("\xff\xfeI\0m\0a\0g\0e\0"
                            "6\0\t\0B\0\n\0",
                            20),
                DescriptionFault::Utf16, 0,
                "saved as UTF-16 (little-endian, with a byte-order mark)"},
        BadFile{"utf16_big_endian_with_mark",
                std::string("\xfe\xff\0I\0m\0a\0g\0e\0"
                            "6\0\t\0B\0\n",
                            20),
                DescriptionFault::Utf16, 0, "saved as UTF-16 (big-endian, with a byte-order mark)"},
        BadFile{"utf16_little_endian_without_mark",
                std::string("I\0m\0a\0g\0e\0"
                            "6\0\t\0B\0\n\0",
                            18),
                DescriptionFault::Utf16, 0,
                "saved as UTF-16 (little-endian, without a byte-order mark)"},
        BadFile{"utf16_big_endian_without_mark",
                std::string("\0I\0m\0a\0g\0e\0"
                            "6\0\t\0B\0\n",
                            18),
                DescriptionFault::Utf16, 0,
                "saved as UTF-16 (big-endian, without a byte-order mark)"},
        BadFile{"line_of_1001_characters", "Image6\t" + Long + "\n", DescriptionFault::TooLong, 1,
                "the line is 1001 characters long; at most 1000"}),
    [](const auto& info) { return info.param.name; });

// Good files: the words as written, whatever the script; line endings and a
// byte-order mark as editors write them.
TEST(Descriptions, KeepTheWordsAsWritten) {
    const std::string arabic = "\xd9\x84\xd9\x88\xd8\xad\xd8\xa9"; // "board" in Arabic
    // The limit covers the whole line, so the 7 characters of "Image1" and its tab are taken off
    // to land on exactly 1000.
    const std::string atLimit(1000 - 7, 'x');
    // One input mixes a byte-order mark, a CRLF ending, a blank line and a last line without a
    // newline. The argument is a temporary string, gone before the checks below, so the texts in
    // the result must not point into it.
    const auto file = parse("\xef\xbb\xbfImage6\tPad 1: 3.7 V, \"Remove both\" <b>\r\n"
                            "\n"
                            "Image10\t" +
                            arabic + " fix.example\n" + "Image1\t" + atLimit);
    ASSERT_TRUE(file.errors.empty()) << joined(file);
    ASSERT_EQ(file.descriptions.size(), 3u);
    // Fails if the byte-order mark stays attached to the first name.
    EXPECT_EQ(file.descriptions[0].element, "Image6");
    // Fails if the carriage return is kept, or if quotes or angle brackets are escaped at this
    // stage.
    EXPECT_EQ(file.descriptions[0].text, "Pad 1: 3.7 V, \"Remove both\" <b>");
    EXPECT_EQ(file.descriptions[1].text, arabic + " fix.example");
    EXPECT_EQ(file.descriptions[2].text, atLimit);
    EXPECT_EQ(picture_check::undescribedElements(file, Elements),
              (std::vector<std::string>{"Image2", "Image3", "Image4", "Image5", "Image7", "Image8",
                                        "Image9"}));
}

// Having no lines is not a fault; all ten elements are simply left undescribed.
TEST(Descriptions, AnEmptyFileDescribesNothing) {
    const auto file = parse("");
    EXPECT_TRUE(file.errors.empty());
    EXPECT_EQ(picture_check::undescribedElements(file, Elements).size(), Elements.size());
}

// Every fault is reported, each with its own line.
TEST(Descriptions, ReportEveryBadLine) {
    const auto file = parse("Image1\t\nImage2 Board\nImage3\tfine\n");
    ASSERT_EQ(file.errors.size(), 2u) << joined(file);
    EXPECT_EQ(file.errors[0].line, 1);
    EXPECT_EQ(file.errors[1].line, 2);
}

// descriptions.txt as a folder holds it: read through a link, refused with
// the reason when it cannot be read, and, where it is missing, the names it
// may have been saved under instead.
class DescriptionsOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // In a parameterised test the name contains a slash, such as "AreOneClearError/folder", so
        // this can be two levels deep; that is why create_directories is used below.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an interrupted run would otherwise make create_symlink throw because the
        // name is taken.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    // Links are removed themselves, not followed. A file without permissions can go too, since on
    // POSIX deleting needs rights on the folder, not on the file.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void write(const std::string& name, const std::string& text) {
        // Binary mode keeps line endings as given. The temporary stream closes at the end of the
        // statement, so the bytes are on disk before read() runs.
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    picture_check::DescriptionFile read() {
        return picture_check::readDescriptions((folder_ / "descriptions.txt").string(), Elements);
    }

    std::filesystem::path folder_;
};

TEST_F(DescriptionsOnDisk, AreReadThroughASymbolicLink) {
    write("words.txt", "Image6\tOur 6300 board\n");
    // A relative target is resolved from the link's own folder, not from the working directory, so
    // this finds the words.txt written above.
    std::filesystem::create_symlink("words.txt", folder_ / "descriptions.txt");
    const auto file = read();
    ASSERT_TRUE(file.errors.empty()) << joined(file);
    ASSERT_EQ(file.descriptions.size(), 1u);
    EXPECT_EQ(file.descriptions[0].text, "Our 6300 board");
}

struct Unreadable {
    std::string name;
    // Puts the unreadable thing at the given path. A plain function pointer takes only lambdas
    // without captures, so each case derives what it needs from that path.
    void (*make)(const std::filesystem::path& file);
    std::string says;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnreadableDescriptions : public DescriptionsOnDisk,
                               public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableDescriptions, AreOneClearError) {
    GetParam().make(folder_ / "descriptions.txt");
    const auto file = read();
    ASSERT_EQ(file.errors.size(), 1u) << joined(file);
    // Something does stand at the path, even for the dangling link, where std::filesystem::exists
    // follows the link and answers false.
    EXPECT_FALSE(file.absent);
    EXPECT_EQ(file.errors[0].fault, DescriptionFault::Unreadable);
    const std::string& message = file.errors[0].message;
    EXPECT_TRUE(message.starts_with((folder_ / "descriptions.txt").string() + ": ")) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, UnreadableDescriptions,
    ::testing::Values(
        Unreadable{"folder", [](const auto& file) { std::filesystem::create_directory(file); },
                   "cannot read it: it is a directory"},
        Unreadable{"link_to_a_folder",
                   [](const auto& file) {
                       std::filesystem::create_directory(file.parent_path() / "words");
                       std::filesystem::create_directory_symlink("words", file);
                   },
                   "cannot read it: it is a directory"},
        Unreadable{"dangling_link",
                   [](const auto& file) {
                       // Resolved from the test's folder, this points to an "elsewhere" beside it
                       // that no test here creates. The message must quote the target as stored in
                       // the link, not as an absolute path.
                       std::filesystem::create_symlink("../elsewhere/words.txt", file);
                   },
                   "it is a symbolic link to ../elsewhere/words.txt, which does not exist"}),
    [](const auto& info) { return info.param.name; });

// Without read permission; root reads any file, so the case needs another user.
TEST_F(DescriptionsOnDisk, WithoutReadPermissionAreOneClearError) {
    write("descriptions.txt", "Image6\tBoard\n");
    std::filesystem::permissions(folder_ / "descriptions.txt", std::filesystem::perms::none);
    // Opening the file tries the access itself, which also covers users other than root who may
    // read regardless of the mode.
    if (std::ifstream(folder_ / "descriptions.txt"))
        GTEST_SKIP() << "this user reads files without read permission (root)";
    const auto file = read();
    ASSERT_EQ(file.errors.size(), 1u) << joined(file);
    EXPECT_NE(file.errors[0].message.find("cannot read it: Permission denied"), std::string::npos)
        << file.errors[0].message;
}

TEST_F(DescriptionsOnDisk, MissingArePointedToTheirLookalikes) {
    write("descriptions.txt.txt", "Image6\tBoard\n");
    write("Description.TXT", "Image6\tBoard\n");
    write("board-6300.jpg", "");
    const auto file = read();
    // Missing is a state of its own, not an error, so the caller can tell it from a file that is
    // there but cannot be read.
    EXPECT_TRUE(file.absent);
    EXPECT_TRUE(file.errors.empty()) << joined(file);
    // The expected order is by byte value, capital D before small d, and not the order of
    // creation; directory listings come in no fixed order. The picture's name is not close enough
    // to be listed.
    EXPECT_EQ(file.lookalikes,
              (std::vector<std::string>{"Description.TXT", "descriptions.txt.txt"}));
}

// The generated source holds the bytes exactly, in plain ASCII, and no
// character after an escape can be read as part of it.
TEST(Descriptions, BecomeExactStringLiterals) {
    EXPECT_EQ(picture_check::cppStringLiteral("say \"hi\" \\ now"), R"("say \"hi\" \\ now")");
    // Octal escapes end after three digits, so 0xC3 and 0xA9 become \303 and \251 and the 1 stays
    // a character of its own. A hex escape would have swallowed it.
    EXPECT_EQ(picture_check::cppStringLiteral("\xc3\xa9"
                                              "1"),
              R"("\303\2511")");
}

} // namespace
