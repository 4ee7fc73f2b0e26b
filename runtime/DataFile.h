// The data-file reader: items separated by commas and line ends, text optionally in double quotes,
// numbers read into the field's type; files are code page 932 and are decoded to UTF-8 when opened.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace rt {

// One item as it stood in the file: its text, and whether it was written in double quotes.
struct TextItem {
    std::string text;
    bool quoted = false;
};

class DataFileReader {
public:
    DataFileReader() = default;
    // Opens a game path (see MapPath); false when the file is missing or cannot be read, error then telling why.
    bool Open(std::string_view gamePath, std::error_code* error = nullptr);
    // Opens a game path; a file that is missing ("file not found: PATH") or cannot be read ("cannot read PATH:
    // the system's reason") is a run-time failure.
    void OpenOrFail(std::string_view gamePath);
    // Reads from CP932 bytes already in memory.
    void SetBytes(std::string_view cp932);

    // True when no item is left: only blanks and line ends remain. Items: "1,,2" and "1,\r\n2" hold an empty
    // item between 1 and 2, and a final comma opens an empty last item whether a line end follows or not;
    // blank lines hold none. When AtEnd is false a text read succeeds; when it is true every read fails.
    bool AtEnd();

    // One item each; past the end of the file they are a run-time failure, and a number item that is not a
    // number or does not fit its type is one too. An empty item reads as "" or 0.
    std::string ReadText();
    TextItem ReadTextItem();
    int16_t ReadInt16();
    int32_t ReadInt32();
    double ReadDouble();
    float ReadSingle();

private:
    TextItem NextItem();
    double ReadNumber();
    void SkipBlanks();
    void ConsumeLineEnd();

    std::string text_;  // UTF-8
    size_t pos_ = 0;
    bool afterComma_ = false;
};

// Writes items the way the settings files store them: numbers in decimal, items separated by commas,
// each line ended by CR LF.
class DataFileWriter {
public:
    DataFileWriter& Item(long long value);
    // A real in its shortest form that reads back to the same value: 250 for 250.0, 0.1, 1e+20.
    DataFileWriter& Real(double value);
    DataFileWriter& EndLine();
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    bool lineStarted_ = false;
};

}  // namespace rt
