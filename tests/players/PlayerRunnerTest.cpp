// The player's motion-script runner: line timing, the commands as the player runs them, END of each
// character, the combo link, scripted moves, the height rule, and the bounds on the step loop.
#include "players/PlayerFixture.h"

namespace {

class PlayerRunnerTest : public PlayerTest {
protected:
    // Notes the line on which each call came to rest. Lines passed on the way within one call do
    // not show up in the result.
    std::vector<int> ShownLines(int frames) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            RunTialMotionScript();
            shown.push_back(playerScriptLine);
        }
        return shown;
    }
    static int GhostDraws() {
        int n = 0;
        for (const DrawRecord& d : Draws(10)) n += (d.colour >> 24) != 0xFF;
        return n;
    }
};

TEST_F(PlayerRunnerTest, LinesHoldForTheirDurationAndLine1OfDurationOneIsPassedAtOnce) {
    Start(Hy(0, 1) + Hy(100, 3) + Hy(200, 1) + Hy(300, 0) + "RET,0,0\r\n");
    EXPECT_EQ(ShownLines(9), (std::vector<int>{2, 2, 2, 3, 4, 2, 2, 2, 3}));
}

TEST_F(PlayerRunnerTest, SoundLinesVoiceOnlyOutsideConversationsAndEffectsCentred) {
    Start(Hy(0, 1) + "VOI,v1,v1,v1\r\nWAV,w1\r\n" + Hy(100, 5) + "RET,0,0\r\n");
    conversationActive = 1;
    RunTialMotionScript();
    EXPECT_EQ(SoundNames(), (std::vector<std::string>{"\\def\\w1"}));
    // The voice line is marked done although the conversation kept it silent. That mark is why the
    // loops after the conversation do not voice it either.
    EXPECT_EQ(scriptLines(1, 2).code, codeDone);
    conversationActive = 0;
    for (int i = 0; i < 10; ++i) RunTialMotionScript();  // looped: the voice is not repeated
    const auto sounds = Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].group, 11);
    EXPECT_EQ(sounds[0].pan, SoundBufferPan(512));
    EXPECT_EQ(sounds[0].volume, SoundBufferVolume(1));

    Start(Hy(0, 1) + "VOI,v1,v1,v1\r\n" + Hy(100, 5));
    ClearRecording();
    RunTialMotionScript();
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0].name, "\\def\\v1");
    EXPECT_EQ(Sounds()[0].group, 1);
    EXPECT_EQ(Sounds()[0].pan, SoundBufferPan(500));
    EXPECT_EQ(Sounds()[0].volume, SoundBufferVolume(2));
}

TEST_F(PlayerRunnerTest, EndOfTheFirstCharacterEndsTheCallAndKeepsTheQueue) {
    Start(Hy(0, 1) + "END\r\n");
    queuedAction = "ATK2";
    weaponFrameTimer(1) = 0;
    RunTialMotionScript();
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(queuedAction, "ATK2");
    EXPECT_TRUE(Recorded().draws.empty());
    EXPECT_EQ(weaponFrameTimer(1), 0);
}

TEST_F(PlayerRunnerTest, EndOfTheSecondCharacterEmptiesTheQueueAndStillStepsTheWeaponPose) {
    actors(1).motionPrefix = "mor";
    // The WY line gives the weapon a pose to step. Its timer reaches 1 although END stands before
    // it and nothing is drawn.
    Start(Hy(0, 1) + "END\r\nWY,0,0,1,1,0.5,30\r\n");
    queuedAction = "ATK2";
    RunMoriMotionScript();
    EXPECT_EQ(playerAction, "");
    EXPECT_EQ(queuedAction, "");
    EXPECT_TRUE(Recorded().draws.empty());
    EXPECT_EQ(weaponFrameTimer(1), 1);
    // The end of the move forced the next step from frame 0: the old motion's line 1 was entered.
    EXPECT_EQ(playerScriptLine, 1);
}

TEST_F(PlayerRunnerTest, ChainGoesOnInTheSameFrameAndAMissingChainReplaysTheOldMotion) {
    Script("tianext", Hy(600, 1) + Hy(700, 9));
    Start(Hy(0, 1) + "CHAIN,tianext,x\r\n");
    RunTialMotionScript();
    EXPECT_EQ(playerScriptLine, 2);
    EXPECT_EQ(scriptLines(1, 2).cellX, 700);
    EXPECT_EQ(BodyDraws().back().srcLeft, 700);

    Start(Hy(0, 1) + "WAV,w1\r\nCHAIN,tiamissing,x\r\n");
    RunTialMotionScript();  // bounded: the second return to line 1 in one call holds it
    EXPECT_EQ(playerScriptLine, 1);
    EXPECT_EQ(SoundNames().size(), 1u);
}

TEST_F(PlayerRunnerTest, ALoopOfOneShotLinesIsHeldAtLine1) {
    Start(Hy(0, 1) + "WAV,w1\r\nRET,0,0\r\n");
    for (int i = 0; i < 3; ++i) RunTialMotionScript();
    EXPECT_EQ(playerScriptLine, 1);
    EXPECT_EQ(SoundNames().size(), 1u);
}

TEST_F(PlayerRunnerTest, APausedCallEndsOnAMarkedLineItCannotPass) {
    Start(Hy(0, 1) + Hy(100, 0) + "EFF,EFFx,0,0,5,0\r\n" + Hy(200, 10));
    RunTialMotionScript();
    EXPECT_EQ(playerScriptLine, 2);
    gameSubState = 1;
    RunTialMotionScript();
    EXPECT_EQ(playerScriptLine, 3);
    EXPECT_EQ(scriptLines(1, 3).code, codeDone);
    RunTialMotionScript();
    EXPECT_EQ(playerScriptLine, 3);
    gameSubState = 0;
    RunTialMotionScript();
    EXPECT_EQ(playerScriptLine, 4);
}

TEST_F(PlayerRunnerTest, RunningPastTheLastLineHoldsThere) {
    Start(Hy(0, 1) + Hy(100, 1));
    for (int i = 0; i < 3; ++i) RunTialMotionScript();
    // With neither RET nor END the runner goes through the unused lines to the last one, 500, and
    // waits there. The action does not end, and the body is still drawn once per call.
    EXPECT_EQ(playerScriptLine, 500);
    EXPECT_EQ(playerAction, "ATK1");
    EXPECT_EQ(BodyDraws().size(), 3u);
}

TEST_F(PlayerRunnerTest, MovaMovesAlongWorldXWhicheverTheFacingUntilMovend) {
    for (int16_t facing : {0, 1}) {
        SCOPED_TRACE(facing);
        actors(1).facing = facing;
        actorX(1) = 400;
        Start(Hy(0, 1) + "MOVA,-6,0,0\r\n" + Hy(100, 3) + "MOVEND\r\n" + Hy(200, 5));
        std::vector<double> xs;
        for (int i = 0; i < 5; ++i) {
            RunTialMotionScript();
            xs.push_back(actorX(1));
        }
        EXPECT_EQ(xs, (std::vector<double>{394, 388, 382, 382, 382}));
        EXPECT_EQ(actorY(1), 300);
    }
}

TEST_F(PlayerRunnerTest, ScriptedMovesAreHorizontalAndAMovbOfZeroFramesArrivesInOne) {
    actors(1).facing = 0;
    Start(Hy(0, 1) + "MOVB,0,30,40,0\r\n" + Hy(100, 10));
    RunTialMotionScript();
    RunTialMotionScript();
    // Zero frames count as one, so a single step covers the full 30. Nothing ends the move, and
    // the second call steps again: 400 + 30 + 30 = 460.
    EXPECT_EQ(actorX(1), 460);
    EXPECT_EQ(actorY(1), 300);
    EXPECT_EQ(scriptLines(1, 2).code, codeDone);
    Start(Hy(0, 1) + "MOVC,0,0,100,4\r\n" + Hy(100, 10));
    actorX(1) = 400;
    RunTialMotionScript();
    EXPECT_NEAR(actorX(1), 400, 1e-9);  // straight down: the x step is 0 and the y step is not applied
    EXPECT_EQ(actorY(1), 300);
}

TEST_F(PlayerRunnerTest, MukiTwiceRestoresTheFacing) {
    actors(1).facing = 1;
    Start(Hy(0, 1) + "MUKI\r\n" + Hy(100, 1) + "MUKI\r\n" + Hy(200, 5));
    RunTialMotionScript();
    EXPECT_EQ(actors(1).facing, 0);
    RunTialMotionScript();
    EXPECT_EQ(actors(1).facing, 1);
}

TEST_F(PlayerRunnerTest, RenStartsTheQueuedComboAndTheLaterTestsSeeItsFirstLine) {
    Script("tiawaz2", "DAM,0,90,-20,20,-100,0,6,20,12,6,0,1,k\r\n" + Hy(500, 9));
    Start(Hy(0, 1) + "REN\r\n" + Hy(100, 5));
    // These three values travel together: REN makes the queued action the current one, loads the
    // queued motion and shows the pending name, then empties queuedAction.
    queuedAction = "ATK2";
    queuedMotion = "tiawaz2";
    pendingMoveName = "スウィングダウン";
    glowFrames(1) = 3;
    RunTialMotionScript();
    EXPECT_EQ(playerAction, "ATK2");
    EXPECT_EQ(queuedAction, "");
    EXPECT_EQ(shownMoveName, "スウィングダウン");
    EXPECT_EQ(glowFrames(1), 12);  // +10, then one glow frame drawn
    // Line 1 of the new motion is a DAM line: the DAM test after REN arms it.
    EXPECT_EQ(scriptLines(1, 1).code, codeDone);
    EXPECT_EQ(attackIndex(1), 1);
    EXPECT_EQ(attackActiveFrames(1), 6);
    EXPECT_EQ(lastHitId(1), "ATK2");
    EXPECT_EQ(playerScriptLine, 2);

    // With nothing queued the link is passed and stays passed.
    Start(Hy(0, 1) + "REN\r\n" + Hy(100, 2) + "RET,0,0\r\n");
    RunTialMotionScript();
    EXPECT_EQ(scriptLines(1, 2).code, codeDone);
    queuedAction = "ATK2";
    for (int i = 0; i < 6; ++i) RunTialMotionScript();
    EXPECT_EQ(playerAction, "ATK1");
}

TEST_F(PlayerRunnerTest, WaterAddsSplashSoundAndParticlesToMovendAndDamBelowDepth200) {
    stageType = 3;
    // 199 and 200 lie on either side of the limit, which is itself dry. The records are cleared in
    // each round, so the second cannot see what the first left.
    for (double depth : {199.0, 200.0}) {
        SCOPED_TRACE(depth);
        ClearRecording();
        ClearEffects();
        ResetParticleState();
        ResetSoundState();
        actorY(1) = depth;
        actorZ(1) = -10;  // in the air: the move's start makes no splash of its own
        Start(Hy(0, 1) + "MOVEND\r\nDAM,0,1,0,1,0,1,1,1,1,0,0,1,k\r\n" + Hy(100, 5));
        RunTialMotionScript();
        if (depth < 200) {
            EXPECT_EQ(SoundNames(), (std::vector<std::string>{"\\def\\mizu"}));
            ASSERT_EQ(Effects(1).size(), 1u);
            EXPECT_EQ(Effects(1)[0].mark, 3);
            EXPECT_EQ(Spawns().size(), 2u);  // the splash's and the attack's
        } else {
            EXPECT_TRUE(SoundNames().empty());
            EXPECT_TRUE(Effects(1).empty());
            EXPECT_TRUE(Spawns().empty());
        }
    }
}

TEST_F(PlayerRunnerTest, HeightRuleOnDisplayLinesAndGravityForAirMovesOnlyOnThem) {
    Start(Hy(0, 1) + Hy(100, 3, -150));
    RunTialMotionScript();
    // The height is the line's offset plus 128: -150 + 128 = -22, and -140 gives -12 in the
    // cutscene test below. A launched player is exempt, so the -5 set next survives the following
    // call.
    EXPECT_EQ(actorZ(1), -22);
    launchedFlag(1) = 1;
    actorZ(1) = -5;
    RunTialMotionScript();
    EXPECT_EQ(actorZ(1), -5);

    launchedFlag(1) = 0;
    Start(Hy(0, 1) + Hy(100, 1) + "TOK,0,0,0,0\r\n" + "SCR,3,0,0\r\n" + Hy(200, 9), "J-ATK1");
    actorZ(1) = -100;
    playerVelocityZ = 0;
    RunTialMotionScript();  // line 2: a display line
    EXPECT_EQ(playerVelocityZ, 0.5);
    RunTialMotionScript();  // line 4 (SCR) holds: no display line, no gravity
    EXPECT_EQ(playerScriptLine, 4);
    EXPECT_EQ(playerVelocityZ, 0.5);
    // Gravity adds 0.5 to the speed first and the speed is then added to the height, so -100
    // becomes -99.5 in the first call. The second call, resting on SCR, changes neither.
    EXPECT_EQ(actorZ(1), -99.5);
}

TEST_F(PlayerRunnerTest, CutsceneFramesRunMovesAfterimagesAndHeightButThePauseFreezesThem) {
    std::string text = Hy(0, 1) + "ZAN,30\r\nMOVA,2,0,0\r\n" + Hy(100, 500, -140);
    for (int w = 0; w < 200; ++w) text += "WY,0,0,1,1,0.5,1\r\n";
    Start(text);
    gameSubState = 2;
    for (int i = 0; i < 210; ++i) RunTialMotionScript();
    EXPECT_EQ(actorX(1), 400 + 2 * 210);
    EXPECT_EQ(actorZ(1), -12);
    EXPECT_EQ(weaponFrameIndex(1), 200);  // a list of 200 poses stays on the last one
    ClearRecording();
    RunTialMotionScript();
    EXPECT_EQ(GhostDraws(), 20);  // a count of 30 asks for more ghosts than the trail holds
    gameSubState = 1;
    ClearRecording();
    RunTialMotionScript();
    // 211 and not 212: the paused call adds no step. It draws the body alone, without ghosts.
    EXPECT_EQ(actorX(1), 400 + 2 * 211);
    EXPECT_EQ(GhostDraws(), 0);
    EXPECT_EQ(BodyDraws().size(), 1u);
}

}  // namespace
