// A picture folder's copyright.txt as shops save it: the holder and text a
// release's records take, or one refusal naming the line and the fix.

#include "copyright_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The reader gets the bytes separately and this name beside them; BadNotices expects a refusal to
// begin with it, followed by the line number where there is one.
const std::string File = "/shop/pictures/copyright.txt";

// One accepted notice: `bytes` goes in, `holder` and `text` are what must come out. `name` becomes
// part of the test's name, so it must be unique and hold nothing but letters, digits and
// underscores.
struct GoodNotice {
    std::string name;
    std::string bytes;
    std::string holder;
    std::string text;
};

class GoodNotices : public ::testing::TestWithParam<GoodNotice> {};

TEST_P(GoodNotices, GiveTheHolderAndTheText) {
    const GoodNotice& c = GetParam();
    const auto notice = picture_check::readCopyrightNotice(c.bytes, File);
    // The message after << is built only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(notice.errors.empty()) << notice.errors.front();
    EXPECT_EQ(notice.holder, c.holder);
    EXPECT_EQ(notice.text, c.text);
}

// Leading words and signs are stripped from the holder but kept in the text. In BlankLinesCut the
// blank lines at both ends go, the blanks after "Fixit" go, and " \t " becomes an empty line. The
// literal after \xBF is split because a hex escape swallows every hex digit that follows, here the
// 2027.
INSTANTIATE_TEST_SUITE_P(
    CopyrightNotice, GoodNotices,
    ::testing::Values(
        GoodNotice{"Plain", "2027 Fixit\n\nAll rights reserved.\n", "2027 Fixit",
                   "2027 Fixit\n\nAll rights reserved.\n"},
        // As Notepad saves UTF-8, with Windows line ends and no last one.
        GoodNotice{"ByteOrderMarkAndCrlf",
                   "\xEF\xBB\xBF"
                   "2027 Fixit\r\nOurs.",
                   "2027 Fixit", "2027 Fixit\nOurs.\n"},
        // A line of blanks would end a debian/copyright field's paragraph.
        GoodNotice{"BlankLinesCut", "\n  \n2027 Fixit  \n \t \nOurs.\n\n \n", "2027 Fixit",
                   "2027 Fixit\n\nOurs.\n"},
        // The Copyright field says "Copyright:" already.
        GoodNotice{"CopyrightWord", "Copyright 2027 Fixit\n", "2027 Fixit",
                   "Copyright 2027 Fixit\n"},
        GoodNotice{"CopyrightSign", "\xC2\xA9 2027 Fixit\n", "2027 Fixit", "\xC2\xA9 2027 Fixit\n"},
        GoodNotice{"CopyrightWordAndSign", "Copyright (C) 2027 Fixit\n", "2027 Fixit",
                   "Copyright (C) 2027 Fixit\n"},
        GoodNotice{"CopyrightColon", "COPYRIGHT: \xC2\xA9 2027 R\xC3\xA9parations\n",
                   "2027 R\xC3\xA9parations", "COPYRIGHT: \xC2\xA9 2027 R\xC3\xA9parations\n"}),
    [](const auto& info) { return info.param.name; });

struct BadNotice {
    std::string name;
    std::string bytes;
    std::string where; // after the file's name
    std::string says;
};

class BadNotices : public ::testing::TestWithParam<BadNotice> {};

TEST_P(BadNotices, AreRefusedOnceWithTheFix) {
    const BadNotice& c = GetParam();
    const auto notice = picture_check::readCopyrightNotice(c.bytes, File);
    ASSERT_EQ(notice.errors.size(), 1u);
    EXPECT_TRUE(notice.errors.front().starts_with(File + c.where + ": ")) << notice.errors.front();
    EXPECT_NE(notice.errors.front().find(c.says), std::string::npos) << notice.errors.front();
}

// The UTF-16 rows hold NUL bytes, so their length is given; without it the string would end at the
// first one. "2\0000\0" is four bytes, '2', 0, '0', 0, because an octal escape takes at most three
// digits. Positions count from 1: "Ours " is five characters, so the control after it is character
// 6.
INSTANTIATE_TEST_SUITE_P(
    CopyrightNotice, BadNotices,
    ::testing::Values(
        // Notepad's "ANSI": an é of Latin-1 on every line would say the same.
        BadNotice{"Latin1", "2027 Fixit\nR\xE9paration\nR\xE9paration\n", ":2",
                  "invalid UTF-8 at byte 2 of the line (0xE9, which begins no whole UTF-8 "
                  "character): the file is saved in another encoding, such as Latin-1"},
        BadNotice{"Utf16WithMark",
                  std::string("\xFF\xFE"
                              "2\0000\0",
                              6),
                  "", "saved as UTF-16 (little-endian, with a byte-order mark), not UTF-8"},
        BadNotice{"Utf16WithoutMark", std::string("2\0000\0", 4), "",
                  "saved as UTF-16 (little-endian, without a byte-order mark)"},
        BadNotice{"Bidirectional",
                  "2027 Fixit\nOurs \xE2\x80\xAE"
                  "all\n",
                  ":2", "a bidirectional control (U+202E) at character 6 of the line"},
        BadNotice{"Tab", "2027\tFixit\n", ":1", "a control character (U+0009) at character 5"},
        BadNotice{"Empty", "", "", "the file holds no text; its first line says who holds"},
        BadNotice{"BlanksOnly", " \r\n\t\n", "", "the file holds no text"},
        BadNotice{"NoOneNamed", "Copyright \xC2\xA9\nOurs.\n", "", "the first line names no one"}),
    [](const auto& info) { return info.param.name; });

} // namespace
