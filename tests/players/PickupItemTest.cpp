// The pickup item: drawing and bobbing, the touch box, and what each kind gives in each mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "platform/Backend.h"
#include "platform/Recording.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/haikeiHyozi.h"
#include "screens/charaselect.h"
#include "shell/FormQV.h"
#include "shell/angou.h"
#include "state/Actors.h"
#include "support/PlayedSounds.h"
#include "support/TempFolder.h"

namespace {

// Puts one item next to the player, runs UpdatePickupItem and checks what it drew, played and
// gave. A single call does everything: it moves and draws the item, tests the touch and pays the
// reward. The item lives in an ordinary actor record whose fields have other meanings here: state
// is the kind with 0 for no item, speedFactor the bobbing offset and maxHp its direction. The
// player's record, the score, the lives and the game mode are shared globals, so the setup resets
// them and the loops restore what a case changes.
class PickupItemTest : public ::testing::Test {
protected:
    // The resets come first because they would wipe the values set below. One test also calls this
    // again between its cases, so it must work on tables that are already in use.
    void SetUp() override {
        SelectBackend(BackendKind::Recording);
        ClearRecording();
        ResetActorTables();
        ResetTekiACTState();
        ResetTialActionState();
        ResetHukugouShoriState();
        ResetHaikeiHyoziState();
        ResetSoundState();
        ResetFormState();
        gameMode = 1;
        dataBasePath = rt::ProgramFolder() + "\\temp";
        effectTextureNames(1) = "normal1.qnn";  // a cached picture: the list loads nothing
        folder_.Write("stk/EFFheal1.qvf", "\"normal1.qnn\"\r\n1,0,0,64,-32,-32,1,715,9\r\n");
        ActorRecord& player = actors(playerSlot);
        player.state = stateNeutral;
        player.maxHp = 250;
        player.hp = 250;
        actorX(playerSlot) = 400;
        actorY(playerSlot) = 300;
        livesLeft = 2;
    }
    // An item of the kind as a kill drops it, at (dx, dy) from the player.
    static void Drop(int16_t kind, double dx = 0, double dy = 0) {
        actors(itemSlot).state = kind;
        // Offset and direction start from 0, so a dropped item does not carry on the bobbing of
        // the one before it.
        actors(itemSlot).speedFactor = 0;
        actors(itemSlot).maxHp = 0;
        actorX(itemSlot) = actorX(playerSlot) + dx;
        actorY(itemSlot) = actorY(playerSlot) + dy;
        actorZ(itemSlot) = -5;
    }
    // Returns copies, so the result stays valid after the recording is cleared.
    static std::vector<DrawRecord> DrawsOf(int texture) {
        std::vector<DrawRecord> found;
        for (const DrawRecord& d : Recorded().draws)
            if (d.texture == texture) found.push_back(d);
        return found;
    }

    TempProgramFolder folder_;
};

struct HealCase {
    int16_t mode;
    int16_t hp;
    int32_t score;
    int16_t hpAfter;
};

TEST_F(PickupItemTest, TheHealItemScoresMoreAtFullHitPointsAndHealsInEveryMode) {
    // The item heals 50 up to the maximum: 100 becomes 150, but 230 + 50 = 280 is cut to 250. At
    // full hit points nothing can be healed and the score is 1300 instead of 300. Mode 3 heals the
    // same and scores nothing.
    const HealCase cases[] = {
        {1, 250, 1300, 250}, {1, 230, 300, 250}, {1, 100, 300, 150}, {3, 230, 0, 250}, {3, 100, 0, 150},
    };
    for (const HealCase& c : cases) {
        score = 0;
        gameMode = c.mode;
        actors(playerSlot).hp = c.hp;
        Drop(1);
        UpdatePickupItem();
        EXPECT_EQ(score, c.score) << c.mode << " " << c.hp;
        EXPECT_EQ(actors(playerSlot).hp, c.hpAfter) << c.mode << " " << c.hp;
        EXPECT_EQ(actors(itemSlot).state, 0);
    }
}

struct KindCase {
    int16_t kind;
    int16_t mode;
    const char* sound;
    int32_t score;
    int16_t lives;
    int16_t protection;
};

TEST_F(PickupItemTest, EachKindPlaysItsSoundStartsTheGlowAndGivesItsDueInSurvivalToo) {
    // Protection is added to what is left, 10 + 500 = 510, and is given in both modes. The score
    // and the extra life of kind 3 are given only in mode 1, so in mode 3 that kind leaves the
    // lives at 2.
    const KindCase cases[] = {
        {2, 1, "1:flash3", 500, 2, 510}, {2, 3, "1:flash3", 0, 2, 510},
        {3, 1, "1:kira1", 1000, 3, 10},  {3, 3, "1:kira1", 0, 2, 10},
        {1, 3, "1:power1", 0, 2, 10},
    };
    for (const KindCase& c : cases) {
        SetUp();  // a fresh player, run and sound cache for each case
        gameMode = c.mode;
        invulnerableFrames(playerSlot) = 10;
        glowFrames(playerSlot) = 10;
        actorZ(playerSlot) = -200;  // high above it: the height does not matter
        Drop(c.kind, 10, 5);
        UpdatePickupItem();
        EXPECT_EQ(support::PlayedSounds(), std::vector<std::string>{c.sound}) << c.kind << " " << c.mode;
        for (const SoundRecord& r : Recorded().sounds) {
            // The recording holds other sound calls as well, and only the plays carry the volume
            // and pan to check.
            if (r.call != "play") continue;
            EXPECT_EQ(r.volume, SoundBufferVolume(3));  // full volume
            EXPECT_EQ(r.pan, SoundBufferPan(500));
        }
        const ActorEffect& glow = actorEffects(playerSlot, 1);
        EXPECT_EQ(glow.layer, 2);  // layer 1 is drawn behind the player
        EXPECT_EQ(glow.additive, 1);
        // The glow belongs to the player at x 400, not to the item at 410. Its y is 300 - 64 =
        // 236, so the player's height of -200 is left out.
        EXPECT_EQ(glow.x, 400);
        EXPECT_EQ(glow.y, 236);
        EXPECT_EQ(score, c.score) << c.kind << " " << c.mode;
        EXPECT_EQ(livesLeft, c.lives) << c.kind << " " << c.mode;
        EXPECT_EQ(invulnerableFrames(playerSlot), c.protection) << c.kind << " " << c.mode;
        EXPECT_EQ(glowFrames(playerSlot), c.protection) << c.kind << " " << c.mode;
        EXPECT_EQ(actors(itemSlot).state, 0);
    }
}

TEST_F(PickupItemTest, ThePlayerTakesTheItemLessThan45ApartAlongXAnd30InDepthInAnySubState) {
    struct Case {
        double dx, dy;
        bool taken;
    };
    // Both limits are exclusive and the same on either side: 44.9 along x is taken and 45 is not,
    // and a depth of 30 is already too far.
    const Case cases[] = {{44, 29, true},  {-44, -29, true}, {44.9, 0, true}, {45, 0, false},
                          {-45, 0, false}, {0, 30, false},   {0, -30, false}};
    for (const int16_t subState : {1, 2}) {
        gameSubState = subState;
        for (const Case& c : cases) {
            // Each drop rewrites the item completely, so one left lying by a miss does not disturb
            // the next case.
            Drop(2, c.dx, c.dy);
            UpdatePickupItem();
            EXPECT_EQ(actors(itemSlot).state == 0, c.taken) << c.dx << "," << c.dy;
        }
    }
}

TEST_F(PickupItemTest, TheItemIsDrawnFromTheFigureSheetWithAShadowWithoutThePan) {
    cameraX = 100;
    cameraPanX = 40;
    struct Case {
        int16_t kind;
        int left, top, right, bottom;
        int destY;
    };
    // Kinds 1 and 2 bob: the first pass falls by 0.1 from the drop height -5; kind 3 stands still.
    const Case cases[] = {{1, 900, 768, 928, 800, 600 - 70 - 5}, {2, 900, 800, 928, 832, 600 - 70 - 5},
                          {3, 928, 768, 960, 832, 600 - 64}};
    for (const Case& c : cases) {
        ClearRecording();
        // Far out of reach, so the item is drawn and not taken. Its x is 400 + 300.5 - 100 = 600.5
        // on screen; the shadow starts 20 left of that and the picture 16. The pan of 40 would
        // show up in both if it were added.
        Drop(c.kind, 300.5, 300);
        UpdatePickupItem();
        const auto shadows = DrawsOf(15);
        const auto items = DrawsOf(10);
        ASSERT_EQ(shadows.size(), 1u);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(Recorded().draws[0].texture, 15);  // the shadow first
        EXPECT_EQ(shadows[0].destX, 580);            // 580.5 to even
        EXPECT_EQ(shadows[0].destY, 560);
        EXPECT_EQ(shadows[0].scaleX, 0.3f);
        EXPECT_EQ(shadows[0].colour, 0x88FFFFFFu);
        EXPECT_EQ(items[0].srcLeft, c.left);
        EXPECT_EQ(items[0].srcTop, c.top);
        EXPECT_EQ(items[0].srcRight, c.right);
        EXPECT_EQ(items[0].srcBottom, c.bottom);
        EXPECT_EQ(items[0].destX, 584);  // 584.5 to even
        // For the bobbing kinds the height is already -5.1, so 600 - 70 - 5.1 = 524.9 rounds to
        // 525. Kind 3 ignores its height and stands at 600 - 64 = 536.
        EXPECT_EQ(items[0].destY, c.destY) << c.kind;
        EXPECT_EQ(items[0].colour, 0xFFFFFFFFu);
        EXPECT_NEAR(actorZ(itemSlot), c.kind == 3 ? -5 : -5.1, 1e-6) << c.kind;
    }
    ClearRecording();
    actors(itemSlot).state = 0;
    UpdatePickupItem();
    EXPECT_TRUE(Recorded().draws.empty());
}

TEST_F(PickupItemTest, TheBobbingOffsetTurnsWhereItPassesEitherEndInSinglePrecision) {
    Drop(1, 500, 0);  // out of reach
    double height = -5;
    std::vector<int> turns;
    for (int pass = 1; pass <= 50; ++pass) {
        const int16_t before = actors(itemSlot).maxHp;
        UpdatePickupItem();
        const float offset = actors(itemSlot).speedFactor;
        // The offset is a speed: it changes by 0.1 a pass and is added to the height each time, so
        // the item goes from -5 to -5.1 and then to -5.3.
        height += offset;
        EXPECT_GE(offset, -1.0f);
        EXPECT_LE(offset, 1.0f);
        EXPECT_DOUBLE_EQ(actorZ(itemSlot), height) << pass;
        if (actors(itemSlot).maxHp != before) {
            turns.push_back(pass);
            // At a turn the offset is set exactly to the end it passed, which keeps rounding
            // errors from building up over the swings. Direction 1 is the one that ends at +1.
            EXPECT_EQ(offset, before == 1 ? 1.0f : -1.0f) << pass;
        }
    }
    // Ten steps of 0.1 in single precision already pass -1; the way up needs twenty.
    EXPECT_EQ(turns, (std::vector<int>{10, 30, 50}));
}

}  // namespace
