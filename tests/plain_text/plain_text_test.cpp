/*
 * Pins which texts scanPlainText refuses and which it lets through, and the exact words
 * textFaultWords makes of a fault. A table of refused texts feeds one parameterized test that
 * compares kind, place and message; two plain tests cover texts that must pass and a text long
 * enough to show that counting holds to the end. Places count from 1, in bytes and in characters
 * separately, so rows with a multi-byte character before the fault tell the two counts apart.
 */
#include "plain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plain_text::TextFaultKind;

// `byte` is where the faulty character starts and `character` its number in the text. In the
// "delete" row é fills bytes 1 and 2, so 0x7F is byte 3 but character 2. `name` becomes part of
// the test's name and must be unique.
struct Refused {
    std::string name;
    std::string text;
    TextFaultKind kind;
    std::size_t byte;
    std::size_t character;
    std::string says;
};

class RefusedText : public ::testing::TestWithParam<Refused> {};

// Every class the one rule refuses, where it is, and how it is named.
TEST_P(RefusedText, IsFoundAtItsPlace) {
    const Refused& c = GetParam();
    const auto scan = plain_text::scanPlainText(c.text);
    // Stops the test here when nothing was found, since the lines below dereference the fault.
    ASSERT_TRUE(scan.fault);
    EXPECT_EQ(scan.fault->kind, c.kind);
    EXPECT_EQ(scan.fault->byte, c.byte);
    EXPECT_EQ(scan.fault->character, c.character);
    // The whole message is compared, so a change of wording must be made in the table too. Invalid
    // UTF-8 is placed by byte, the other kinds by character.
    EXPECT_EQ(plain_text::textFaultWords(*scan.fault), c.says);
}

// Several rows sit on the edge of a rule: U+0080 and U+009F are the ends of the C1 controls, ED B0
// 80 would be the surrogate U+DC00, and F4 90 80 80 would be U+110000, one past the last code
// point. There the lead byte is named, though it is the second byte that spoils the sequence.
INSTANTIATE_TEST_SUITE_P(
    PlainText, RefusedText,
    ::testing::Values(
        Refused{"nul", std::string("a\0b", 3), TextFaultKind::Control, 2, 2,
                "a control character (U+0000) at character 2"},
        Refused{"unit_separator", "\x1f", TextFaultKind::Control, 1, 1,
                "a control character (U+001F) at character 1"},
        Refused{"delete", "\xc3\xa9\x7f", TextFaultKind::Control, 3, 2,
                "a control character (U+007F) at character 2"},
        Refused{"c1_first", "\xc2\x80", TextFaultKind::Control, 1, 1,
                "a control character (U+0080) at character 1"},
        Refused{"c1_last", "ab\xc2\x9f", TextFaultKind::Control, 3, 3,
                "a control character (U+009F) at character 3"},
        Refused{"line_separator", "a\xe2\x80\xa8", TextFaultKind::Separator, 2, 2,
                "a line separator (U+2028) at character 2, which would break the line"},
        Refused{"paragraph_separator", "\xe2\x80\xa9", TextFaultKind::Separator, 1, 1,
                "a paragraph separator (U+2029) at character 1, which would break the line"},
        Refused{"arabic_letter_mark", "\xd8\x9c", TextFaultKind::Bidirectional, 1, 1,
                "a bidirectional control (U+061C) at character 1, which would change the order "
                "in which the text is shown"},
        Refused{"right_to_left_mark", "x\xe2\x80\x8f", TextFaultKind::Bidirectional, 2, 2,
                "a bidirectional control (U+200F) at character 2, which would change the order "
                "in which the text is shown"},
        Refused{"right_to_left_override", "fix.\xe2\x80\xae", TextFaultKind::Bidirectional, 5, 5,
                "a bidirectional control (U+202E) at character 5, which would change the order "
                "in which the text is shown"},
        Refused{"pop_directional_isolate", "\xe2\x81\xa9", TextFaultKind::Bidirectional, 1, 1,
                "a bidirectional control (U+2069) at character 1, which would change the order "
                "in which the text is shown"},
        Refused{"latin1", "f\xe9", TextFaultKind::InvalidUtf8, 2, 2,
                "invalid UTF-8 at byte 2 (0xE9, which begins no whole UTF-8 character)"},
        Refused{"overlong_nul", "\xc0\x80", TextFaultKind::InvalidUtf8, 1, 1,
                "invalid UTF-8 at byte 1 (0xC0, which begins no whole UTF-8 character)"},
        Refused{"overlong_three_bytes", "\xe0\x9f\xbf", TextFaultKind::InvalidUtf8, 1, 1,
                "invalid UTF-8 at byte 1 (0xE0, which begins no whole UTF-8 character)"},
        Refused{"surrogate", "\xc3\xa9\xed\xb0\x80", TextFaultKind::InvalidUtf8, 3, 2,
                "invalid UTF-8 at byte 3 (0xED, which begins no whole UTF-8 character)"},
        Refused{"past_u10ffff", "\xf4\x90\x80\x80", TextFaultKind::InvalidUtf8, 1, 1,
                "invalid UTF-8 at byte 1 (0xF4, which begins no whole UTF-8 character)"},
        Refused{"cut_short", "ab\xf0\x9f\x94", TextFaultKind::InvalidUtf8, 3, 3,
                "invalid UTF-8 at byte 3 (0xF0, which begins no whole UTF-8 character)"}),
    [](const auto& info) { return info.param.name; });

// What the rule keeps: letters of any script, marks that reorder nothing,
// quotes and markup, characters on either side of the refused ranges.
TEST(PlainText, KeepsEverythingElse) {
    // The near misses: U+00A0 follows the last C1 control, U+2027 and U+202F enclose U+2028 to
    // U+202E, U+2065 and U+206A enclose U+2066 to U+2069, U+10FFFF is the last code point, and
    // U+D7FF and U+E000 enclose the surrogates.
    for (const std::string text :
         {"repair.example", "\"a'b\\c;d]==]", "<b>x</b>", "\xc2\xa0\xc2\xa1", "\xd9\x85\xd8\xab",
          "\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa", "\xf0\x9f\x94\x92",
          "\xf4\x8f\xbf\xbf", "\xed\x9f\xbf\xee\x80\x80"}) {
        const auto scan = plain_text::scanPlainText(text);
        // The fault is dereferenced for the message only when the check has failed, that is, when
        // there is one.
        EXPECT_FALSE(scan.fault) << text << ": " << plain_text::textFaultWords(*scan.fault);
    }
}

// A long text is read to its end, its characters counted, and a fault at its
// very end found there.
TEST(PlainText, ReadsLongTextsToTheEnd) {
    // 50,000 é of two bytes and 50,000 b of one make 100,000 characters in 150,000 bytes, so the
    // separator appended below is character 100,001 and starts at byte 150,001.
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "\xc3\xa9";
    text += std::string(50000, 'b');
    const auto scan = plain_text::scanPlainText(text);
    EXPECT_FALSE(scan.fault);
    EXPECT_EQ(scan.characters, 100000u);
    const auto faulty = plain_text::scanPlainText(text + "\xe2\x80\xa8");
    ASSERT_TRUE(faulty.fault);
    EXPECT_EQ(faulty.fault->character, 100001u);
    EXPECT_EQ(faulty.fault->byte, 150001u);
}

} // namespace
