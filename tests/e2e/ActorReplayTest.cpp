// The first story stage started from the selection menu, in the replay driver: the waves fill the enemy
// slots, the enemies think, walk and attack the player, and everyone is drawn in depth order over layers
// that scroll with the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "e2e/GameFolder.h"

namespace fs = std::filesystem;

namespace {

bool Near(uint32_t argb, uint32_t rgb, int tolerance) {
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((argb >> shift) & 0xFF);
        const int b = static_cast<int>((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// The sample sheets' cell colours: the first character's figure, the ant's and the bee's sheets.
constexpr uint32_t kPlayerColour = 0xC87850;
uint32_t SheetColour(const std::string& name) { return name == "アント" ? 0x503020 : 0x605010; }

struct Box {
    int left, top, right, bottom;
};

// The screen box of an actor's standing cell: the player's 100 x 128, the sample enemies' 128 x 128, both
// standing on their ground depth.
Box CellBox(const SlotState& a, double cameraX, double cameraPanX) {
    const int half = a.slot == 1 ? 50 : 64;
    const int x = static_cast<int>(a.x - cameraX + cameraPanX);
    const int y = static_cast<int>(a.y + a.z);
    return {x - half, y - 128, x + half, y};
}

const char* kMenuStart =
    // The title's start, then the mode, the character, the weapon and the companion rows confirmed.
    "10 Enter down\n12 Enter up\nwait screenMode 4\n"
    "10 Enter down\n12 Enter up\nwait selectRow 2\n"
    "10 Enter down\n12 Enter up\nwait selectRow 4\n"
    "10 Enter down\n12 Enter up\nwait selectRow 5\n"
    "10 Enter down\n12 Enter up\nwait screenMode 1\n";

TEST(ActorReplay, WavesFillTheSlotsAndEnemiesThinkWalkAndAttackInDepthOrderOverScrollingLayers) {
    std::string keys = kMenuStart;
    // The opening conversation, stepped through with a held Esc; then the player walks right, far enough for
    // the camera to follow, and a little away from the viewer, and stands.
    keys += "wait conversationActive 1\n1 Esc down\nwait conversationActive 0\n0 Esc up\n0 capture play-000\n";
    std::multimap<int, std::string> play = {
        {1, "Right down"}, {30, "Up down"}, {40, "Up up"}, {100, "Right up"}, {600, "end"}};
    for (int f = 20; f <= 600; f += 20) play.insert({f, "capture play-" + std::to_string(f)});
    for (const auto& [frame, step] : play) keys += std::to_string(frame) + " " + step + "\n";  // in frame order
    ReplayRun run("actor-replay", keys, 3000);
    ASSERT_EQ(run.status, 0) << run.Errors();

    // The opening enemy stands in slot 5; the waves have filled the second slot of the stage's two.
    const std::string first = run.NamedState("play-000");
    EXPECT_EQ(StateNumber(first, "maxActiveEnemies"), 2) << first;
    EXPECT_EQ(StateNumber(first, "enemiesActive"), 2) << first;
    for (const SlotState& s : StateSlots(first))
        if (s.slot == 5 || s.slot == 6) {
            EXPECT_TRUE(s.name == "アント" || s.name == "ビー") << s.slot << " " << s.name;
        }

    bool walked = false, acted = false, scrolled = false;
    double lowestHp = StateNumber(first, "playerHp");
    long playerInFront = 0, enemyInFront = 0, mismatches = 0;  // pixels covered by the player and an enemy
    for (int f = 20; f <= 600; f += 20) {
        const std::string name = "play-" + std::to_string(f);
        SCOPED_TRACE(name);
        const std::string state = run.NamedState(name);
        const std::vector<SlotState> slots = StateSlots(state);
        ASSERT_EQ(slots.size(), 11u) << state;
        for (int s = 5; s <= 10; ++s) {
            walked = walked || slots[s].state == 2;
            acted = acted || slots[s].state == 5;
        }
        lowestHp = std::min(lowestHp, StateNumber(state, "playerHp"));
        // The view follows the player along the stage (3000 wide), placed before the player's step of the
        // frame: its layers scroll.
        const double cameraX = StateNumber(state, "cameraX");
        EXPECT_NEAR(cameraX, std::clamp(slots[1].x - 320, 0.0, 3000.0 - 550), 8) << state;
        scrolled = scrolled || cameraX > 100;

        // Where the player's cell and an enemy's overlap, the one nearest the viewer (the greatest depth; at
        // equal depths the latest slot) covers the others: a pixel there that shows one of their colours
        // shows the front one's. Pixels by the cells' edges are left out.
        const SlotState& player = slots[1];
        const std::string action = StateValue(state, "playerAction");
        if (player.z != 0 || !(action == "\"\"" || action == "\"ID\"")) continue;  // its standing cell
        std::vector<std::pair<const SlotState*, Box>> cells;
        bool ambiguous = false;
        for (const SlotState& a : slots) {
            if (a.state == 0 || (a.slot != 1 && a.slot < 5)) continue;
            const double dy = a.y - player.y;
            ambiguous = ambiguous || a.z != 0 || (dy != 0 && std::abs(dy) < 3);  // the order may change in a frame
            cells.push_back({&a, CellBox(a, cameraX, StateNumber(state, "cameraPanX"))});
        }
        if (ambiguous) continue;
        const PngPixels picture = ReadPngPixels(run.Named(name));
        ASSERT_EQ(picture.width, 640);
        const Box& p = cells.front().second;
        for (int y = std::max(p.top, 0); y < std::min(p.bottom, 480); ++y)
            for (int x = std::max(p.left, 0); x < std::min(p.right, 640); ++x) {
                const uint32_t pixel = picture.At(x, y);
                const SlotState* front = nullptr;
                int covering = 0;
                bool edge = false, showsEnemy = false;
                for (const auto& [a, b] : cells) {
                    if (x < b.left - 2 || x >= b.right + 2 || y < b.top - 2 || y >= b.bottom + 2) continue;
                    edge = edge || x < b.left + 2 || x >= b.right - 2 || y < b.top + 2 || y >= b.bottom - 2;
                    ++covering;
                    if (front == nullptr || a->y > front->y || (a->y == front->y && a->slot > front->slot)) front = a;
                    showsEnemy = showsEnemy || (a->slot != 1 && Near(pixel, SheetColour(a->name), 12));
                }
                if (covering < 2 || edge) continue;
                const bool showsPlayer = Near(pixel, kPlayerColour, 12);
                if (!showsPlayer && !showsEnemy) continue;  // a label, an outline, the front strip, an effect
                (front->slot == 1 ? playerInFront : enemyInFront) += 1;
                mismatches += (front->slot == 1 ? showsPlayer : showsEnemy) ? 0 : 1;
            }
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(acted);
    EXPECT_LT(lowestHp, 250);  // an attack landed
    EXPECT_TRUE(scrolled);
    // With the driver's fixed seed the ants come both in front of the player and behind it.
    EXPECT_GT(playerInFront, 500);
    EXPECT_GT(enemyInFront, 500);
    EXPECT_LT(mismatches, (playerInFront + enemyInFront) / 20);
}

}  // namespace
