/*
 * Pins the text helpers on UTF-8 strings whose characters take one to four bytes. The slicing
 * functions count characters, while the offset functions and CharAt take byte positions, and one
 * test walks a string both ways at once to show that they agree. The number and CP932 tests stand
 * apart and share no state with the rest.
 */
#include <gtest/gtest.h>

#include "runtime/Text.h"

TEST(Text, SlicesCountCharactersNotBytes) {
    const std::string s = "ティアルab";
    EXPECT_EQ(rt::CharCount(s), 6u);
    // Mid counts from 1: Mid(s, 2, 2) gives the second and third characters, Mid(s, 4) without a
    // length runs to the end, and 7, one past the six characters, gives an empty text.
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {rt::Left(s, 3), "ティア"}, {rt::Left(s, 0), ""},       {rt::Left(s, 99), "ティアルab"},
        {rt::Right(s, 3), "ルab"},  {rt::Right(s, 99), "ティアルab"},
        {rt::Mid(s, 2, 2), "ィア"}, {rt::Mid(s, 4), "ルab"},    {rt::Mid(s, 7), ""},
        {rt::Mid(s, 6, 5), "b"},    {rt::Left("ATKR2", 3), "ATK"},
        {std::string(rt::LeftView(s, 3)), "ティア"}, {std::string(rt::LeftView(s, 0)), ""},
        {std::string(rt::LeftView(s, 99)), "ティアルab"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Text, NextCharOffsetStepsThroughTheCharactersMidGives) {
    const std::string s = "ティアEルab";
    size_t at = 0;
    // n is a character number and at a byte offset: after three characters of 3 bytes, n = 4 meets
    // the E at byte 9.
    for (long n = 1; n <= static_cast<long>(rt::CharCount(s)); ++n) {
        const size_t next = rt::NextCharOffset(s, at);
        EXPECT_EQ(s.substr(at, next - at), rt::Mid(s, n, 1)) << n;
        at = next;
    }
    EXPECT_EQ(at, s.size());
    EXPECT_EQ(rt::NextCharOffset(s, s.size()), s.size());
    EXPECT_EQ(rt::NextCharOffset(s, s.size() + 5), s.size());
}

// Steps of any count, forward and back, land only where characters begin and stop at the text's ends.
TEST(Text, CharOffsetsStepOverWholeCharactersBothWays) {
    const std::string s = "aé漢😀b";  // characters of 1, 2, 3, 4 and 1 bytes, beginning at 0, 1, 3, 6 and 10
    // From 10, two steps forward stop at the end, 11, while two steps back go over 6 to 3. A start
    // past the end, such as 40, counts as 11 before the step is taken.
    struct Case {
        size_t at, count, next, prev;
    } cases[] = {
        {0, 1, 1, 0},   {1, 1, 3, 0},  {3, 1, 6, 1},  {6, 1, 10, 3},  {10, 1, 11, 6}, {11, 1, 11, 10},
        {0, 0, 0, 0},   {6, 0, 6, 6},  {1, 3, 10, 0}, {10, 2, 11, 3}, {11, 5, 11, 0}, {3, 99, 11, 0},
        {40, 1, 11, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::NextCharOffset(s, c.at, c.count), c.next) << c.at << " + " << c.count;
        EXPECT_EQ(rt::PrevCharOffset(s, c.at, c.count), c.prev) << c.at << " - " << c.count;
    }
}

TEST(Text, CharAtDecodesTheCharacterBeginningThereAndReplacesABrokenOne) {
    // Some literals are split after a hex escape, because the escape would otherwise take the
    // following a or b as one more hex digit.
    struct Case {
        std::string text;
        size_t at;
        uint32_t character;
    } cases[] = {
        {"aé漢😀", 0, 0x61}, {"aé漢😀", 1, 0xE9}, {"aé漢😀", 3, 0x6F22}, {"aé漢😀", 6, 0x1F600},
        {"a\x80" "b", 1, 0xFFFD},    // a continuation byte without its lead
        {"\xE6\xBC", 0, 0xFFFD},      // a character the text's end cuts off
        {"\xE6\xBC" "a", 0, 0xFFFD},  // too few continuation bytes
        {"\xC3\xA9\xA9", 0, 0xFFFD},  // too many
        {"ab", 2, 0xFFFD},            // past the end
    };
    for (const Case& c : cases) EXPECT_EQ(rt::CharAt(c.text, c.at), c.character) << c.text << " at " << c.at;
}

TEST(Text, StrGivesNonNegativesALeadingBlank) {
    EXPECT_EQ(rt::Str(5), " 5");
    EXPECT_EQ(rt::Str(0), " 0");
    EXPECT_EQ(rt::Str(-3), "-3");
    EXPECT_EQ("k1" + rt::Str(7), "k1 7");
}

TEST(Text, Cp932RoundTripAndUndecodableBytes) {
    const std::string utf8 = "ＳＰゲージが増加しました。～①ｱ";
    EXPECT_EQ(rt::DecodeCp932(rt::EncodeCp932(utf8)), utf8);
    // U+FF5E takes the bytes 81 60 in the Windows table; other Shift-JIS tables give that code to
    // U+301C.
    EXPECT_EQ(rt::EncodeCp932("\xEF\xBD\x9E"), "\x81\x60");
    EXPECT_EQ(rt::DecodeCp932("a\x81"), "a\xEF\xBF\xBD");  // a lead byte cut off at the end
    EXPECT_EQ(rt::EncodeCp932("a\xF0\x9F\x98\x80" "b"), "a?b");  // no CP932 form
}
