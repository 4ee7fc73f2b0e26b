// Names for the cases of parameterised suites, as gtest wants them: letters, digits and underscores, so a
// failure names its case ("Ant_Roll10of100_At129x29_Waz1Acting") rather than its bytes.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

namespace support {

// A word of a case name: its first letter capitalised, each character other than a letter or a digit an
// underscore ("stg1-2b" -> "Stg1_2b").
inline std::string NameWord(std::string_view text) {
    std::string word;
    for (const char c : text) word += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return word;
}

// A number of a case name: "Minus" before a negative one, "p" for its point ("-1.5" -> "Minus1p5").
inline std::string NameNumber(double value) {
    const std::string sign = value < 0 ? "Minus" : "";
    value = std::fabs(value);
    if (value == std::floor(value)) return sign + std::to_string(static_cast<long long>(value));
    std::string digits = std::to_string(value);
    digits.erase(digits.find_last_not_of('0') + 1);
    digits[digits.find('.')] = 'p';
    return sign + digits;
}

// Parts of a case name joined by underscores, the empty ones left out.
inline std::string JoinedName(std::initializer_list<std::string> parts) {
    std::string name;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!name.empty()) name += '_';
        name += part;
    }
    return name;
}

// The name generator of a suite whose cases carry their name in a `name` field.
struct NamedByField {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// The name generator of a suite whose cases are named by a CaseName(const Case&) of the cases' namespace.
struct NamedByFunction {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param);
    }
};

}  // namespace support
