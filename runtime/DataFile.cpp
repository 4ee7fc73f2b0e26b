// The data-file reader: items separated by commas and line ends, text optionally in double quotes,
// numbers read into the field's type; files are code page 932 and are decoded to UTF-8 when opened.
#include "runtime/DataFile.h"

#include <charconv>
#include <cmath>

#include "runtime/Convert.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Text.h"

namespace rt {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

bool DataFileReader::Open(std::string_view gamePath, std::error_code* error) {
    std::string bytes;
    if (!ReadWholeFile(MapPath(gamePath), bytes, error)) return false;
    SetBytes(bytes);
    return true;
}

void DataFileReader::OpenOrFail(std::string_view gamePath) {
    std::error_code error;
    if (Open(gamePath, &error)) return;
    if (error == std::errc::no_such_file_or_directory) Fail("file not found: " + ShownPath(gamePath));
    Fail("cannot read " + ShownPath(gamePath) + ": " + error.message());
}

void DataFileReader::SetBytes(std::string_view cp932) {
    text_ = DecodeCp932(cp932);
    pos_ = 0;
    afterComma_ = false;
}

void DataFileReader::SkipBlanks() {
    while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
}

bool DataFileReader::AtEnd() {
    // A comma always opens one more item, empty when the line or the file ends after it.
    if (afterComma_) return false;
    SkipBlanks();
    return pos_ >= text_.size();
}

TextItem DataFileReader::NextItem() {
    if (afterComma_) {
        // A comma ends an item even at the end of a line or of the file: "1,\r\n" and "1," both hold an
        // empty second item.
        afterComma_ = false;
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
        if (pos_ >= text_.size() || IsLineEnd(text_[pos_])) {
            ConsumeLineEnd();
            return {};
        }
    }
    SkipBlanks();
    if (pos_ >= text_.size()) Fail("input past end of file");
    TextItem item;
    if (text_[pos_] == '"') {
        item.quoted = true;
        size_t close = text_.find('"', pos_ + 1);
        if (close == std::string::npos) close = text_.size();
        item.text = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close < text_.size() ? close + 1 : close;
        // Anything after the closing quote up to the separator is dropped.
        while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
    } else {
        size_t end = pos_;
        while (end < text_.size() && text_[end] != ',' && !IsLineEnd(text_[end])) ++end;
        item.text = Trim(std::string_view(text_).substr(pos_, end - pos_));
        pos_ = end;
    }
    // Consume one separator: a comma, or a line end (CR LF, LF or CR).
    if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        afterComma_ = true;
    } else {
        ConsumeLineEnd();
    }
    return item;
}

void DataFileReader::ConsumeLineEnd() {
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
}

std::string DataFileReader::ReadText() { return NextItem().text; }

TextItem DataFileReader::ReadTextItem() { return NextItem(); }

double DataFileReader::ReadNumber() {
    const std::string item = Trim(NextItem().text);
    if (item.empty()) return 0.0;
    // Decimal numbers only (sign, digits, one point, exponent), read the same whatever the C locale says.
    for (char c : item)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            Fail("type mismatch: \"" + item + "\" is not a number");
    std::string_view digits(item);
    // from_chars takes no plus sign; one is allowed before the digits (not before a minus).
    if (digits.front() == '+' && !(digits.size() > 1 && digits[1] == '-')) digits.remove_prefix(1);
    double value = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) Fail("overflow: " + item);
    if (error != std::errc() || end != last || !std::isfinite(value))
        Fail("type mismatch: \"" + item + "\" is not a number");
    return value;
}

int16_t DataFileReader::ReadInt16() { return CInt(ReadNumber()); }
int32_t DataFileReader::ReadInt32() { return CLng(ReadNumber()); }
double DataFileReader::ReadDouble() { return ReadNumber(); }

float DataFileReader::ReadSingle() { return CSng(ReadNumber()); }

DataFileWriter& DataFileWriter::Item(long long value) {
    if (lineStarted_) bytes_ += ',';
    bytes_ += std::to_string(value);
    lineStarted_ = true;
    return *this;
}

DataFileWriter& DataFileWriter::Real(double value) {
    if (lineStarted_) bytes_ += ',';
    char buffer[32];
    // Zero (negative zero included) is written as 0; NaN and infinities never reach the files.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value == 0 ? 0.0 : value);
    bytes_.append(buffer, result.ptr);
    lineStarted_ = true;
    return *this;
}

DataFileWriter& DataFileWriter::EndLine() {
    bytes_ += "\r\n";
    lineStarted_ = false;
    return *this;
}

}  // namespace rt
