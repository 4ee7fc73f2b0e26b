// Text helpers: code page 932 decoding and character-counted string functions over UTF-8.
#include "runtime/Text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace rt {

namespace {
// Converts text between code page 932 and UTF-8 through iconv, and cuts UTF-8 text by characters.
// Convert serves both directions and puts a replacement where input cannot be converted, so bad
// text never stops it. The slicing functions rest on NextCharOffset, which steps over continuation
// bytes without checking that a sequence is valid; CharAt does check. No state is kept between
// calls.
std::string Convert(std::string_view input, const char* to, const char* from, std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    // With no converter for the pair, the input comes back unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
    std::string out;
    out.reserve(input.size() * 3 / 2 + 16);
    std::vector<char> buffer(4096);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), static_cast<size_t>(outPtr - buffer.data()));
        if (r == static_cast<size_t>(-1)) {
            // The buffer was full: iconv has already moved in and inLeft past what it converted,
            // so the next pass goes on from there.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (truncated sequence): replace one byte (or one UTF-8 character) and go on.
            out.append(replacement);
            size_t skip = 1;
            // The lead byte gives the length: 0xE3 skips 3 bytes, so one character yields one
            // replacement, not three. The skip is cut to what is left when the text ends inside a
            // character.
            if (std::string_view(from) == "UTF-8") {
                unsigned char c = static_cast<unsigned char>(*in);
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                if (skip > inLeft) skip = inLeft;
            }
            in += skip;
            inLeft -= skip;
            // Puts the converter back in its initial state before it goes on after the skipped
            // bytes.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

// Each step takes at least one byte, then any continuation bytes. In a text of a 1-byte, a 3-byte
// and a 1-byte character, one step from byte 1 lands on 4.
size_t NextCharOffset(std::string_view s, size_t at, size_t count) {
    for (; count > 0 && at < s.size(); --count) {
        do ++at;
        while (at < s.size() && IsContinuation(s[at]));
    }
    return std::min(at, s.size());
}

size_t PrevCharOffset(std::string_view s, size_t at, size_t count) {
    at = std::min(at, s.size());
    for (; count > 0 && at > 0; --count) {
        do --at;
        while (at > 0 && IsContinuation(s[at]));
    }
    return at;
}

uint32_t CharAt(std::string_view s, size_t at) {
    if (at >= s.size()) return 0xFFFD;
    const auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80) return lead;
    // Payload bits in the lead byte; 0 marks a stray continuation byte, which begins no character.
    const int payloadBits = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 4 : lead >= 0xC0 ? 5 : 0;
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const size_t next = NextCharOffset(s, at);
    // Too few or too many continuation bytes for the lead make the character a broken one.
    if (payloadBits == 0 || next - at != length) return 0xFFFD;
    uint32_t character = lead & ((1u << payloadBits) - 1);
    // Each further byte adds 6 bits: E3 81 82 gives 3, then 0xC1, then 0x3042.
    for (size_t i = at + 1; i < next; ++i) character = character << 6 | (static_cast<unsigned char>(s[i]) & 0x3Fu);
    return character;
}

std::string DecodeCp932(std::string_view bytes) { return Convert(bytes, "UTF-8", "CP932", "\xEF\xBF\xBD"); }

std::string EncodeCp932(std::string_view utf8) { return Convert(utf8, "CP932", "UTF-8", "?"); }

size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string_view LeftView(std::string_view s, long count) {
    if (count <= 0) return {};
    return s.substr(0, NextCharOffset(s, 0, static_cast<size_t>(count)));
}

std::string Left(std::string_view s, long count) { return std::string(LeftView(s, count)); }

std::string Right(std::string_view s, long count) {
    if (count <= 0) return "";
    size_t total = CharCount(s);
    // Returning here also keeps the subtraction below from wrapping round when count exceeds the
    // total.
    if (static_cast<size_t>(count) >= total) return std::string(s);
    return std::string(s.substr(NextCharOffset(s, 0, total - static_cast<size_t>(count))));
}

// Mid("abcde", 2, 3) runs from byte 1 to byte 4 and gives "bcd". A start past the end gives an
// empty string, since the offsets stop at the size.
std::string Mid(std::string_view s, long start, long count) {
    if (start < 1) start = 1;
    size_t from = NextCharOffset(s, 0, static_cast<size_t>(start - 1));
    if (count < 0) return std::string(s.substr(from));
    size_t to = NextCharOffset(s, from, static_cast<size_t>(count));
    return std::string(s.substr(from, to - from));
}

// Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they pass through unchanged.
std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Trim(std::string_view text) {
    // The two ends never cross, so a text of blanks alone gives an empty string.
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return std::string(text.substr(b, e - b));
}

std::string Str(long long value) { return (value >= 0 ? " " : "") + std::to_string(value); }

}  // namespace rt
