// Without the Japanese fonts the texts cannot be shown: the player is told so once, on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// is found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(MissingFont, IsReportedOnceAndThePlayGoesOn) {
    const fs::path game = MakeSampleGameCopy("missing-font");
    const fs::path config = game.parent_path() / "no-fonts.conf";
    // The font folder named here is never created, so fontconfig finds no fonts in it; the cache
    // folder of its own keeps the run off the user's font cache.
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>"
                          << "<dir>" << (game.parent_path() / "no-fonts").string() << "</dir>"
                          << "<cachedir>" << (game.parent_path() / "font-cache").string() << "</cachedir>"
                          << "</fontconfig>\n";
    const fs::path keyFile = game.parent_path() / "keys.txt";
    // Frames restart at each wait, so the script's end comes 30 frames into the conversation,
    // leaving many frames in which a repeated report would show.
    std::ofstream(keyFile) << "wait titleItem 1\n20 O down\n22 O up\nwait conversationActive 1\n30 end\n";
    const fs::path out = game.parent_path() / "out";
    EXPECT_EQ(RunReplay(game, out, "--seed 1 --frames 5000 --keys '" + keyFile.string() + "'",
                        "env FONTCONFIG_FILE='" + config.string() + "'"),
              0);
    const std::string errors = ReadBytes(out.string() + ".stderr");
    EXPECT_EQ(Count(errors, "the Japanese font IPAPMincho was not found"), 1) << errors;

    // With the fonts there is nothing to report.
    const fs::path quiet = game.parent_path() / "quiet";
    // Without the prefix the machine's own fontconfig setup applies, so this half needs the
    // Japanese font installed.
    EXPECT_EQ(RunReplay(game, quiet, "--seed 1 --frames 5000 --keys '" + keyFile.string() + "'"), 0);
    EXPECT_EQ(Count(ReadBytes(quiet.string() + ".stderr"), "font"), 0);
}

}  // namespace
