// The conversation script engine: the .kai records, the dialogue windows' state, the steps and their keys.
#include "screens/KAIWA.h"

#include <algorithm>

#include "actors/tekiACT.h"
#include "audio/sound.h"
#include "audio/vox.h"
#include "platform/DX3DM.h"
#include "players/TIALACTION.h"
#include "presentation/HukugouShori.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Convert.h"
#include "runtime/DataFile.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "runtime/Text.h"
#include "screens/Title.h"
#include "screens/Window.h"
#include "screens/gameOVER.h"
#include "screens/stageNameWindow.h"
#include "stage/stgFile.h"
#include "state/Actors.h"
#include "state/FILELOAD.h"
#include "state/Frame.h"
#include "state/GameState.h"

namespace {
// The stage (stage/) and the player's knock-out (players/) start conversations through the hook.
[[maybe_unused]] const bool passedIn = startConversationHook.Set(StartConversation);
}  // namespace

rt::Array1<ConversationRecord, 0, 100> conversationRecords;
rt::Array1<DialogueWindow, 0, 2> dialogueWindows;

int16_t conversationActive = 0;
int16_t conversationPos = 0;
int16_t currentDialogueWindow = 0;
int16_t typedCharCount = 0;
int16_t typeTick = 0;
int16_t typingFinished = 0;
int16_t autoAdvanceCountdown = 0;
int16_t worldHidden = 0;
int16_t menuKeyLatch = 0;

namespace {

constexpr int kEscKey = 27;
constexpr int kConfirmKeys[] = {16, 32, 90, 13};  // Shift, Space, Z, Enter
constexpr int16_t kKeyLatchAfterStep = 20;
constexpr int16_t kHurriedTypeTick = 10;  // the typewriter shows the next character at once
constexpr int16_t kMaxSpLevel = 6;
constexpr int16_t kMaxCostumes = 4;

// A gift: a weapon or a companion, and the condition under which a weapon is given.
struct WeaponGift {
    int16_t weapon;
    const char* item;
    bool (*earned)();
};

const WeaponGift kKillCountGifts[] = {
    {4, "チョウナ", [] { return killsChou >= 10; }},
    {5, "ブラシ", [] { return topChargeMoveCount >= 7; }},
    {6, "パルチザン", [] { return killsTetsu >= 10; }},
    {7, "スコーピオン", [] { return killsScorpion >= 15; }},
    {8, "コルセスカ", [] { return killsKoneko >= 1 && killsSkullGold >= 2 && killsLichShadow >= 1; }},
};

const WeaponGift kLastWeaponGifts[] = {
    {9, "グレイヴ", [] { return true; }},
    {10, "光の槍", [] { return killsMinotaur >= 3; }},
};

const char* const kCompanionGifts[] = {"", "アンバン", "可憐なる花", "ネコじゃらし", "美味なる牧草"};
constexpr int kCompanionDraws = 10;

// The extra mode's branch: the first row whose condition holds on s = the two kill counts picks the stage.
struct ExtraBranch {
    bool (*taken)(int32_t s);
    const char* tiaStage;
    const char* morStage;
    bool showResults;
};

bool Owned(int16_t weapon) { return weaponsOwned(1, weapon) != 0; }

const ExtraBranch kExtraBranches[] = {
    {[](int32_t s) { return s >= 2 && Owned(9); }, "stgEEd", "stgEEdM", false},
    {[](int32_t s) { return s == 1 && Owned(9); }, "stgEEc", "stgEEcM", false},
    {[](int32_t s) { return s > 0 && Owned(8); }, "stgEEc", "stgEEcM", false},
    {[](int32_t) { return true; }, "stgEEEND", "stgEEEND", true},
};

const std::string kIdeographicSpace = "\u3000";

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

const std::string kSpGaugeMessage = "PEE" + Repeat(kIdeographicSpace, 6) + "ＳＰゲージが増加しました。";

std::string ItemMessage(const std::string& item) {
    return "PEE" + Repeat(kIdeographicSpace, 4) + "「" + item + "」を入手しました。";
}

// Window 1 shows a gift message with the gift face; its voice is neither changed nor played.
void ShowGiftMessage(const std::string& message) {
    currentDialogueWindow = 1;
    DialogueWindow& window = dialogueWindows(1);
    window.active = 1;
    window.windowType = 2;
    window.faceTexture = AcquireFacePicture(kGiftMessageFace);
    window.x = 30;
    window.y = 40;
    window.text = message;
    window.shownText.clear();
}

// Gives the first weapon of the table not owned yet whose condition holds; true when one was given.
template <size_t N>
bool GiveWeapon(const WeaponGift (&gifts)[N]) {
    for (const WeaponGift& gift : gifts) {
        if (weaponsOwned(1, gift.weapon) == 0 && gift.earned()) {
            weaponsOwned(1, gift.weapon) = 1;
            ShowGiftMessage(ItemMessage(gift.item));
            return true;
        }
    }
    return false;
}

bool GiveRandomCompanion() {
    for (int draw = 0; draw < kCompanionDraws; ++draw) {
        const int16_t companion = rt::I16(1 + rt::RndInt(4));
        if (companionsUnlocked(companion) != 1) {
            companionsUnlocked(companion) = 1;
            ShowGiftMessage(ItemMessage(kCompanionGifts[companion]));
            return true;
        }
    }
    return false;
}

void ChangeStage(const std::string& stage) {
    conversationActive = 0;
    stageName = stage;
    LoadStageFile();
}

void TakeExtraBranch() {
    const std::string& prefix = actors(playerSlot).motionPrefix;
    if (prefix != "tia" && prefix != "mor") return;
    const int32_t s = int32_t{killsSkullGold} + killsKoneko;
    for (const ExtraBranch& branch : kExtraBranches) {
        if (!branch.taken(s)) continue;
        if (branch.showResults) stageNameResultFlag = 1;
        ChangeStage(prefix == "tia" ? branch.tiaStage : branch.morStage);
        return;
    }
}

void OpenDialogueWindow(const ConversationRecord& record) {
    currentDialogueWindow = record.code;
    DialogueWindow& window = dialogueWindows(record.code);
    window.active = 1;
    window.faceTexture = AcquireFacePicture(record.name);
    window.windowType = record.windowType;
    window.x = record.x;
    window.y = record.y;
    window.voice = record.voice;
    window.text = record.text;
    if (rt::Left(record.text, 1) == "P") window.shownText.clear();
    typedCharCount = 0;
    typeTick = 0;
    menuKeyLatch = kKeyLatchAfterStep;
    typingFinished = 0;
    if (record.voice != "NON" && scenarioVoiceOff == 0) PlayVoiceClip(dataBasePath + "\\def\\" + record.voice);
}

void SetBothFacings(int16_t playerFacing, int16_t companionFacing) {
    actors(playerSlot).facing = playerFacing;
    if (selectedCompanion > 0) actors(companionSlot).facing = companionFacing;
}

// Runs one record (a window of code 1 or 2 is already open); true when the step goes on with the next.
bool RunConversationRecord(const ConversationRecord& record) {
    switch (record.code) {
        case -1:
        case -2: {
            DialogueWindow& window = dialogueWindows(-record.code);
            window.active = 0;
            window.shownText.clear();
            return true;
        }
        case 0: conversationActive = 0; return false;
        case 1:
        case 2: return false;
        case 3: worldHidden = 1; return true;
        case 4: worldHidden = 0; return true;
        case 5: PlayStageMusic(record.name); return true;
        case 6:
            ChangeStage(record.name == "stgEM-3b" && actors(playerSlot).motionPrefix == "mor" ? "stgEM-3bM"
                                                                                              : record.name);
            return false;
        case 7:
            playerAction = "ATKPOSE";
            LoadMotionScript(playerSlot, record.name);
            scriptMoveMode(playerSlot) = 0;
            return true;
        case 8:
            actors(firstEnemySlot).state = stateNeutral;
            LoadMotionScript(firstEnemySlot, record.name);
            scriptMoveMode(firstEnemySlot) = 0;
            return true;
        case 9: SetBothFacings(0, 1); return true;
        case 10: SetBothFacings(1, 0); return true;
        case 11: {
            const int16_t facing = actorX(playerSlot) < actorX(firstEnemySlot) ? 1 : 0;
            actors(playerSlot).facing = facing;
            actors(firstEnemySlot).facing = facing;
            return true;
        }
        case 12:
            SetTintsFromColourPreset();
            StartColorFade(0, sceneTint);
            return true;
        case 13:
            StartColorFade(sceneTint, 0);
            gameSubState = 2;
            letterboxCounter = 0;
            return false;
        case 14: FadeMusicToSetting(record.x); return true;
        case 15: FadeMusicFromSetting(record.x); return true;
        case 16:
            if (spLevel >= kMaxSpLevel) return true;
            spLevel = rt::I16(spLevel + 1);
            ShowGiftMessage(kSpGaugeMessage);
            return false;
        case 20:
            if (costumesUnlocked(1) < kMaxCostumes) {
                StartConversation("kaiend2");
                UnlockNextCostume();
            } else {
                StartConversation("kaiend3");
            }
            return false;
        case 21:
            unlockedSpLevel = std::min<int16_t>(rt::I16(unlockedSpLevel + 1), kMaxSpLevel);
            spLevel = unlockedSpLevel;
            worldHidden = 0;
            conversationActive = 0;
            RecordRankings();
            EnterEndingScreen();
            return false;
        case 22:
            worldHidden = 0;
            conversationActive = 0;
            RecordRankings();
            EnterTitleScreen();
            return false;
        case 23: stageNameResultFlag = 1; return true;
        case 24: TakeExtraBranch(); return false;
        case 36: return !GiveWeapon(kKillCountGifts);
        case 37: return !GiveWeapon(kLastWeaponGifts);
        case 40: cameraPanTargetX = record.x; return true;
        case 41:
            autoAdvanceCountdown = record.x;
            actorX(firstEnemySlot) = actorX(playerSlot) + 400;
            return false;
        case 42: actorX(companionSlot) += record.x; return true;
        case 43: return !GiveRandomCompanion();
        default: return false;
    }
}

// A conversation can start another from inside its own step: code 20, or a stage change whose stage starts
// its opening conversation at once. Scripts nest two or three deep this way; one that starts itself, or
// two stages whose openings change to each other, would nest until the stack ran out, reloading the stage
// at every level. Past this depth the start is the run-time failure the original's stack overflow was.
constexpr int kMaxNestedConversations = 8;
int nestedConversations = 0;

// Counts one conversation start for as long as it runs.
class NestedConversation {
public:
    NestedConversation() {
        if (nestedConversations == kMaxNestedConversations)
            rt::Fail("out of stack space: conversations start one another without end");
        ++nestedConversations;
    }
    ~NestedConversation() { --nestedConversations; }
    NestedConversation(const NestedConversation&) = delete;
    NestedConversation& operator=(const NestedConversation&) = delete;
};

bool AnyConfirmKeyDown() {
    return std::any_of(std::begin(kConfirmKeys), std::end(kConfirmKeys), [](int key) { return IsKeyDown(key) != 0; });
}

}  // namespace

void StartConversation(const std::string& name) {
    if (name.empty()) return;
    const NestedConversation nesting;

    // The enemies and the companion stand; free and dying slots are left alone.
    for (int16_t s = firstEnemySlot; s <= lastEnemySlot; ++s) {
        if (actors(s).state > 0) {
            actors(s).state = stateNeutral;
            scriptMoveMode(s) = 0;
        }
    }
    if (selectedCompanion > 0) {
        scriptMoveMode(companionSlot) = 0;
        if (actors(companionSlot).state == stateWalking)
            LoadMotionScript(companionSlot, actors(companionSlot).motionPrefix + "kam1");
        actors(companionSlot).state = stateNeutral;
    }

    conversationActive = 1;
    conversationPos = 0;
    dialogueWindows(1).active = 0;
    dialogueWindows(2).active = 0;

    rt::DataFileReader file;
    file.OpenOrFail(rt::ProgramFolder() + "\\stk\\" + name + ".kai");
    ReadConversationRecords(file);

    // The play state a conversation interrupts.
    stageClearDelay = 0;
    glowFrames(playerSlot) = 0;
    chargeFlashFrames = 0;
    queuedAction.clear();
    queuedMotion.clear();
    attackKeyLatch = 0;
    chargeFrames = 0;
    for (int16_t s = playerSlot; s <= lastEnemySlot; ++s) {
        scriptMoveMode(s) = 0;
        afterimageOn(s) = 0;
    }
    rightKeyLatch = 0;
    leftKeyLatch = 0;
    upKeyLatch = 0;
    downKeyLatch = 0;

    RunConversationScript();
}

void ReadConversationRecords(rt::DataFileReader& file) {
    int16_t count = 0;
    while (!file.AtEnd()) {
        if (count == kLastConversationRecord) rt::Fail("conversation script of more than 100 records");
        ++count;
        ConversationRecord& record = conversationRecords(count);
        record.code = file.ReadInt16();
        record.name = file.ReadText();
        record.x = file.ReadInt16();
        record.y = file.ReadInt16();
        record.windowType = file.ReadInt16();
        record.voice = file.ReadText();  // the voice comes before the text in the file
        record.text = file.ReadText();
        DoEvents();
    }
    // Entries left from an earlier, longer script would otherwise run after a script with no end code.
    for (int16_t e = static_cast<int16_t>(count + 1); e <= kLastConversationRecord; ++e)
        conversationRecords(e) = ConversationRecord{};
}

void RunConversationScript() {
    typedCharCount = 0;
    typeTick = 0;
    typingFinished = 0;
    menuKeyLatch = kKeyLatchAfterStep;
    for (;;) {
        if (conversationPos >= kLastConversationRecord) rt::Fail("conversation step past record 100");
        ++conversationPos;
        // A copy: codes 6, 20 and 24 can start another conversation, which overwrites the records.
        const ConversationRecord record = conversationRecords(conversationPos);
        if (record.code == 1 || record.code == 2) OpenDialogueWindow(record);
        DoEvents();
        if (!RunConversationRecord(record)) return;
    }
}

void UnlockNextCostume() {
    costumesUnlocked(1) = std::min<int16_t>(rt::I16(costumesUnlocked(1) + 1), kMaxCostumes);
}

void HandleConversationInput() {
    if (IsKeyDown(kEscKey) != 0) {
        RunConversationScript();
    } else if (AnyConfirmKeyDown()) {
        if (typingFinished == 0) {
            typeTick = kHurriedTypeTick;
        } else if (menuKeyLatch > 0) {
            --menuKeyLatch;
        } else {
            PlaySoundEffect(0, dataBasePath + "\\def\\" + kAdvanceClickSound, 500, 4);
            RunConversationScript();
        }
    } else {
        menuKeyLatch = 0;
    }
}

void ResetKaiwaState() {
    conversationRecords.Fill(ConversationRecord{});
    dialogueWindows.Fill(DialogueWindow{});
    conversationActive = 0;
    conversationPos = 0;
    currentDialogueWindow = 0;
    typedCharCount = 0;
    typeTick = 0;
    typingFinished = 0;
    autoAdvanceCountdown = 0;
    worldHidden = 0;
    menuKeyLatch = 0;
}
