// Text helpers: code page 932 decoding and character-counted string functions over UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// CP932 (Windows Shift_JIS) bytes to UTF-8; undecodable bytes become U+FFFD.
std::string DecodeCp932(std::string_view bytes);
// UTF-8 to CP932; characters with no CP932 form become "?".
std::string EncodeCp932(std::string_view utf8);

// Character counts and slices of UTF-8 text (characters, not bytes).
size_t CharCount(std::string_view utf8);
std::string Left(std::string_view utf8, long count);
// The same characters as Left, as a view into utf8: comparing a prefix copies nothing.
std::string_view LeftView(std::string_view utf8, long count);
std::string Right(std::string_view utf8, long count);
// Characters from start (1-based) on, count characters (or to the end when count < 0).
std::string Mid(std::string_view utf8, long start, long count = -1);
// The byte at which the character `count` characters after the one at byte `at` begins (the size when the
// text ends sooner): the characters of a text one after another without counting from its start each time.
size_t NextCharOffset(std::string_view utf8, size_t at, size_t count = 1);
// The byte at which the character `count` characters before the one at byte `at` begins (0 when the text
// begins sooner).
size_t PrevCharOffset(std::string_view utf8, size_t at, size_t count = 1);
// The character that begins at byte `at`; U+FFFD for a broken one, or when `at` is at or past the end.
uint32_t CharAt(std::string_view utf8, size_t at);

std::string LowerAscii(std::string_view text);
std::string Trim(std::string_view text);  // blanks and tabs at both ends

// The decimal form the original's Str gave a number: a leading blank for the sign of non-negatives.
std::string Str(long long value);

}  // namespace rt
