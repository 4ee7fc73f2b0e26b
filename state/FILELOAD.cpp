// start.ini and scr.ini: settings, unlocks, last selections and rankings.
#include "state/FILELOAD.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "runtime/DataFile.h"
#include "runtime/Failure.h"
#include "runtime/Folder.h"
#include "runtime/Paths.h"

int32_t bgmVolume = 0;
int32_t seVolume = 0;
int32_t voiceVolume = 0;
int16_t scenarioVoiceOff = 0;
int16_t difficulty = 0;
int16_t effectsLevel = 0;
int16_t unlockedSpLevel = 0;
rt::Array1<int16_t, 0, 3> selectedWeapon;
rt::Array2<int16_t, 0, 3, 0, 10> weaponsOwned;
rt::Array1<int16_t, 0, 3> selectedCostume;
rt::Array1<int16_t, 0, 3> costumesUnlocked;
int16_t selectedCompanion = 0;
rt::Array1<int16_t, 0, 5> companionsUnlocked;

rt::Array2<int32_t, 0, 10, 0, 4> scoreRanking;
int16_t characterCount = 0;
rt::Array2<double, 0, 30, 0, 4> comboHitsRanking;
rt::Array2<double, 0, 30, 0, 4> comboDamageRanking;

int16_t spLevel = 0;
int16_t startSpLevel = 0;

bool settingsLoaded = false;

namespace {

// One item of a file and the variable it belongs to; a line is a list of them.
using Field = std::variant<int32_t*, int16_t*, double*>;
using Line = std::vector<Field>;

constexpr int kMaxCharacterCount = 30;

// start.ini, twelve lines.
std::vector<Line> SettingsLines() {
    Line weapons, companions;
    for (int w = 1; w <= 10; ++w) weapons.push_back(&weaponsOwned(1, w));
    for (int c = 1; c <= 5; ++c) companions.push_back(&companionsUnlocked(c));
    return {{&bgmVolume},
            {&seVolume},
            {&voiceVolume},
            {&scenarioVoiceOff},
            {&difficulty},
            {&effectsLevel},
            {&unlockedSpLevel},
            {&selectedWeapon(1)},
            weapons,
            {&selectedCostume(1), &costumesUnlocked(1)},
            {&selectedCompanion},
            companions};
}

// scr.ini lines 1..8: the three best scores of modes 1..7, then the number of characters.
std::vector<Line> ScoreLines() {
    std::vector<Line> lines;
    for (int m = 1; m <= 7; ++m) lines.push_back({&scoreRanking(m, 1), &scoreRanking(m, 2), &scoreRanking(m, 3)});
    lines.push_back({&characterCount});
    return lines;
}

// scr.ini lines 9 on: one line per character, hits and damage of ranks 1..3 paired.
std::vector<Line> ComboLines() {
    std::vector<Line> lines;
    for (int c = 1; c <= characterCount; ++c) {
        Line line;
        for (int r = 1; r <= 3; ++r) {
            line.push_back(&comboHitsRanking(c, r));
            line.push_back(&comboDamageRanking(c, r));
        }
        lines.push_back(line);
    }
    return lines;
}

// Items are read one by one: a line end and a comma are the same separator on reading.
void ReadLines(rt::DataFileReader& in, const std::vector<Line>& lines) {
    for (const Line& line : lines)
        for (const Field& field : line) {
            if (auto p = std::get_if<int32_t*>(&field)) **p = in.ReadInt32();
            else if (auto q = std::get_if<int16_t*>(&field)) **q = in.ReadInt16();
            else **std::get_if<double*>(&field) = in.ReadDouble();
        }
}

void WriteLines(rt::DataFileWriter& out, const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        for (const Field& field : line) {
            if (auto p = std::get_if<int32_t*>(&field)) out.Item(**p);
            else if (auto q = std::get_if<int16_t*>(&field)) out.Item(**q);
            else out.Real(**std::get_if<double*>(&field));
        }
        out.EndLine();
    }
}

std::string GamePath(const char* fileName) { return rt::ProgramFolder() + "\\" + fileName; }

// A file that cannot be written is a failure (the shut-down reports it and ends the program there): the old
// file stays whole, as it is replaced only by a complete new one. It is written through the game folder held
// open since the start-up, under the spelling the file has there.
void SaveFile(const char* fileName, std::initializer_list<std::vector<Line>> parts) {
    rt::DataFileWriter out;
    for (const std::vector<Line>& lines : parts) WriteLines(out, lines);
    const std::string gamePath = GamePath(fileName);
    const rt::Folder& gameFolder = rt::HeldProgramFolder();
    std::error_code error;
    if (!rt::WriteFileAtomically(gameFolder, gameFolder.Spelling(fileName), out.Bytes(), &error))
        rt::Fail("cannot save " + rt::ShownPath(gamePath) + ": " + error.message());
}

}  // namespace

void LoadSettingsAndScores() {
    rt::DataFileReader in;
    in.OpenOrFail(GamePath("start.ini"));
    ReadLines(in, SettingsLines());

    in.OpenOrFail(GamePath("scr.ini"));
    ReadLines(in, ScoreLines());
    // The ranking tables hold characters 0..30; a count below 1 reads no combo lines.
    if (characterCount > kMaxCharacterCount)
        rt::Fail("subscript out of range: " + std::to_string(characterCount) + " characters in scr.ini");
    ReadLines(in, ComboLines());

    spLevel = 1;
    startSpLevel = 1;
    settingsLoaded = true;
}

void SaveSettingsAndScores() {
    SaveFile("start.ini", {SettingsLines()});
    SaveFile("scr.ini", {ScoreLines(), ComboLines()});
}

void ResetSettingsState() {
    bgmVolume = 0;
    seVolume = 0;
    voiceVolume = 0;
    scenarioVoiceOff = 0;
    difficulty = 0;
    effectsLevel = 0;
    unlockedSpLevel = 0;
    selectedWeapon.Fill(0);
    weaponsOwned.Fill(0);
    selectedCostume.Fill(0);
    costumesUnlocked.Fill(0);
    selectedCompanion = 0;
    companionsUnlocked.Fill(0);
    scoreRanking.Fill(0);
    characterCount = 0;
    comboHitsRanking.Fill(0);
    comboDamageRanking.Fill(0);
    spLevel = 0;
    startSpLevel = 0;
    settingsLoaded = false;
}
