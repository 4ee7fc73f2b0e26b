// Motion scripts: the .qvn loader, the enemy interpreter with its command steps, scripted moves.
#include "actors/tekiACT.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "audio/sound.h"
#include "presentation/HukugouShori.h"
#include "presentation/haikeiHyozi.h"
#include "runtime/Convert.h"
#include "runtime/DataFile.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "runtime/Random.h"
#include "runtime/Text.h"
#include "state/Actors.h"
#include "state/GameState.h"

namespace {

constexpr int16_t lastScriptLine = 500;
constexpr int16_t lastClearedLine = 200;  // a load clears lines and weapon poses 1..200
constexpr int16_t lastWeaponPose = 200;
constexpr int16_t lastAttackColumn = 10;
constexpr int16_t lastSteppedLine = 300;  // the enemy interpreter wraps to line 1 after it
constexpr int16_t lastHistoryStep = 100;

ScriptLine& Line(int16_t slot, int16_t line) { return scriptLines(slot, line); }

// ---- The loader's keyword table ---------------------------------------------------------------------

enum class Item : uint8_t { None, CellWidth, CellHeight, CellX, CellY, AnchorX, AnchorY, Duration, Name, YAdjust, ExtraArg };

// A keyword that stores one line from a fixed list of items.
struct LineForm {
    std::string_view keyword;
    int16_t code;
    // Listed in the order the items stand in the file. Unused places are value-initialised to
    // None, which has to stay the enumerator with value 0 because the loader skips it; EFFTO fills
    // all ten places.
    std::array<Item, 10> items;
};

using I = Item;
// Fields are reused between commands: for MOVB and MOVC, Duration holds the destination mode and
// CellHeight the frame count or speed. WY, CHAIN, DAM, ZAN and VOI are missing here because
// ReadMotionScript handles them itself.
constexpr LineForm lineForms[] = {
    {"HY", codeHY, {I::CellX, I::CellY, I::CellWidth, I::CellHeight, I::AnchorX, I::AnchorY, I::Duration, I::YAdjust, I::ExtraArg}},
    {"ZANEND", codeZANEND, {}},
    {"SCR", codeSCR, {I::Duration, I::CellX, I::CellY}},
    {"REN", codeREN, {}},
    {"MOVA", codeMOVA, {I::Duration, I::CellX, I::CellY}},
    {"MOVB", codeMOVB, {I::Duration, I::CellX, I::CellY, I::CellHeight}},
    {"MOVC", codeMOVC, {I::Duration, I::CellX, I::CellY, I::CellHeight}},
    {"SINI", codeSINI, {}},
    {"ERASE", codeERASE, {I::Duration}},
    {"MOVEND", codeMOVEND, {}},
    {"ZISIN", codeZISIN, {I::AnchorX}},
    {"EFF", codeEFF, {I::Name, I::AnchorX, I::AnchorY, I::Duration, I::YAdjust}},
    {"EFFTO", codeEFFTO, {I::Name, I::AnchorX, I::AnchorY, I::YAdjust, I::ExtraArg, I::CellX, I::CellY, I::Duration, I::CellWidth, I::CellHeight}},
    {"TOK", codeTOK, {I::Duration, I::CellWidth, I::AnchorX, I::YAdjust}},
    {"WAV", codeWAV, {I::Name}},
    {"UMA", codeUMA, {}},
    {"UMB", codeUMB, {}},
    {"MUKI", codeMUKI, {}},
    {"RET", codeRET, {I::CellX, I::CellY}},
    {"END", codeEND, {}},
    {"HAN", codeHAN, {}},
    {"TAB", codeTAB, {}},
};

// The random positions of move lines, replaced at load: field = sentinel becomes Int(Rnd × range) +
// offset. The tests of one keyword run in this order, each on the value as read.
struct LoadSubstitution {
    int16_t code;
    Item field;
    int16_t sentinel;
    int32_t range;
    int32_t offset;
};
// For example, a MOVC line with -999 in CellX gets RndInt(200) - 200, a value from -200 to -1. The
// draw is made once per load, so a looping script repeats the same offset.
constexpr LoadSubstitution loadSubstitutions[] = {
    {codeMOVA, I::CellX, 999, 500, -250}, {codeMOVA, I::CellY, 999, 300, -150},
    {codeMOVB, I::CellY, 999, 100, -50},  {codeMOVB, I::CellY, 998, 300, -150},
    {codeMOVB, I::CellX, 999, 300, 0},    {codeMOVC, I::CellX, 998, 300, -150},
    {codeMOVC, I::CellX, 999, 200, 0},    {codeMOVC, I::CellX, -999, 200, -200},
    {codeMOVC, I::CellY, 999, 100, -50},
};

// Gives a reference, so reading, storing and substituting share one mapping. Name and YAdjust are
// not integers and end in the failure below; callers must deal with them first.
int16_t& IntegerField(ScriptLine& line, Item item) {
    switch (item) {
        case I::CellWidth: return line.cellWidth;
        case I::CellHeight: return line.cellHeight;
        case I::CellX: return line.cellX;
        case I::CellY: return line.cellY;
        case I::AnchorX: return line.anchorX;
        case I::AnchorY: return line.anchorY;
        case I::Duration: return line.duration;
        case I::ExtraArg: return line.extraArg;
        default: break;
    }
    rt::Fail("not an integer field");
}

// Reads into a temporary line, not the table: if a later item of the same keyword fails, the table
// line is still untouched and its code stays empty.
void ReadItem(rt::DataFileReader& in, ScriptLine& values, Item item) {
    if (item == I::Name)
        values.name = in.ReadText();
    else if (item == I::YAdjust)
        values.yAdjust = in.ReadDouble();
    else
        IntegerField(values, item) = in.ReadInt16();
}

// Only the fields a keyword names are stored; the line's other fields keep what they held.
void StoreItem(ScriptLine& line, ScriptLine& values, Item item) {
    if (item == I::Name)
        line.name = values.name;
    else if (item == I::YAdjust)
        line.yAdjust = values.yAdjust;
    else
        IntegerField(line, item) = IntegerField(values, item);
}

// The copy keeps the tests on the values from the file, so a number just drawn can't be taken for
// another sentinel.
void ApplyLoadSubstitutions(int16_t code, ScriptLine& values) {
    ScriptLine asRead = values;
    for (const LoadSubstitution& s : loadSubstitutions) {
        if (s.code != code || IntegerField(asRead, s.field) != s.sentinel) continue;
        IntegerField(values, s.field) = rt::I16(rt::RndInt(s.range) + s.offset);
    }
}

// The number a DAM tag stands for, when it is written as a number.
bool TagAsNumber(const std::string& tag, double& value) {
    if (tag.empty()) return false;
    for (char c : tag)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    rt::DataFileReader number;
    number.SetBytes(tag);
    try {
        value = number.ReadDouble();
    } catch (const rt::RuntimeFailure&) {
        return false;
    }
    return true;
}

// The decimal text of a number as the conversion to text wrote it: no leading blank, up to 15 digits.
std::string NumberText(double value) {
    // Whole numbers go through an integer so that they get no exponent or decimal point; the 1e15
    // bound also keeps the cast within range.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return buffer;
}

// The identity of an attack step: a text tag followed by the slot with its leading blank, or the sum of
// a numeric tag and the slot. A tag in double quotes is text, digits or not.
std::string AttackHitIdFromTag(const rt::TextItem& tag, int16_t slot) {
    // In slot 6 the unquoted tag 12 gives "18", the quoted tag "12" gives "12 6", and the tag atk
    // gives "atk 6".
    double number = 0;
    if (!tag.quoted && TagAsNumber(tag.text, number)) return NumberText(number + slot);
    return tag.text + rt::Str(slot);
}

// Takes all thirteen items before storing the first, so a failure part-way leaves column k as it
// was. The read order is the file's order and must not change.
void ReadAttackColumn(rt::DataFileReader& in, int16_t slot, int16_t k) {
    int16_t box[9];
    for (int16_t& value : box) value = in.ReadInt16();
    const double knockback = in.ReadDouble();
    const double launch = in.ReadDouble();
    const int16_t guardable = in.ReadInt16();
    const rt::TextItem tag = in.ReadTextItem();
    attackBoxX1(slot, k) = box[0];
    attackBoxX2(slot, k) = box[1];
    attackBoxDepth1(slot, k) = box[2];
    attackBoxDepth2(slot, k) = box[3];
    attackBoxHeight1(slot, k) = box[4];
    attackBoxHeight2(slot, k) = box[5];
    attackDuration(slot, k) = box[6];
    attackHitStun(slot, k) = box[7];
    attackDamage(slot, k) = box[8];
    attackKnockbackX(slot, k) = knockback;
    attackLaunchSpeed(slot, k) = launch;
    attackGuardable(slot, k) = guardable;
    attackHitId(slot, k) = AttackHitIdFromTag(tag, slot);
}

void ReadWeaponPose(rt::DataFileReader& in, int16_t slot, int16_t w) {
    // Works on a copy and writes it back whole. If an item fails, the entry keeps the duration 0
    // given by the load's clearing, and the pose list still ends there.
    WeaponFrame pose = weaponFrames(slot, w);
    pose.firstValue = in.ReadInt16();
    pose.drawBehind = in.ReadInt16();
    pose.offsetX = in.ReadInt16();
    pose.offsetY = in.ReadInt16();
    pose.angle = in.ReadDouble();
    pose.duration = in.ReadInt16();
    weaponFrames(slot, w) = pose;
}

// Reads keywords until the end of the file or a limit. A failure of an item (not a number, too large,
// past the end) ends the load the same way.
void ReadMotionScript(rt::DataFileReader& in, int16_t slot) {
    int16_t n = 1;  // the next free line
    int16_t w = 1;  // the next free weapon pose
    while (!in.AtEnd()) {
        const std::string keyword = in.ReadText();
        if (keyword == "WY") {
            if (w > lastWeaponPose) return;
            ReadWeaponPose(in, slot, w);
            ++w;
            continue;
        }
        if (keyword == "CHAIN") {
            // The pair needs two lines, so with n at 500 the load ends here instead of storing a
            // first half without its second.
            if (n + 1 > lastScriptLine) return;
            const std::string first = in.ReadText();
            const std::string second = in.ReadText();
            Line(slot, n).code = codeChainFirst;
            Line(slot, n).name = first;
            Line(slot, n + 1).code = codeChainSecond;
            Line(slot, n + 1).name = second;
            n = static_cast<int16_t>(n + 2);
            continue;
        }
        if (keyword == "DAM") {
            // During a load attackIndex serves as the next free attack column, starting at 1;
            // LoadMotionScript puts it back to 0 afterwards for the runner.
            if (n > lastScriptLine || attackIndex(slot) > lastAttackColumn) return;
            ReadAttackColumn(in, slot, attackIndex(slot));
            Line(slot, n).code = codeDAM;
            ++attackIndex(slot);
            ++n;
            continue;
        }
        if (keyword == "ZAN") {
            if (n > lastScriptLine) return;
            afterimageCount(slot) = in.ReadInt16();
            Line(slot, n).code = codeZAN;
            ++n;
            continue;
        }
        if (keyword == "VOI") {
            if (n > lastScriptLine) return;
            std::string names[3];
            for (std::string& name : names) name = in.ReadText();
            // All three names have to be read to keep the file position right, but only one is
            // kept. The choice falls at load time, so the motion has the same voice until it is
            // loaded again.
            Line(slot, n).name = names[rt::RndInt(3)];
            Line(slot, n).code = codeVOI;
            ++n;
            continue;
        }
        const auto form = std::find_if(std::begin(lineForms), std::end(lineForms),
                                       [&](const LineForm& f) { return f.keyword == keyword; });
        // Only the word itself is dropped. Its operands are then read as keywords in turn and
        // skipped the same way, until a known keyword appears.
        if (form == std::end(lineForms)) continue;  // not a keyword: skipped
        if (n > lastScriptLine) return;
        ScriptLine values;
        for (Item item : form->items)
            if (item != I::None) ReadItem(in, values, item);
        ApplyLoadSubstitutions(form->code, values);
        ScriptLine& line = Line(slot, n);
        for (Item item : form->items)
            if (item != I::None) StoreItem(line, values, item);
        // The code is written last, after every item has been read, so a line counts as a command
        // only when it is complete.
        line.code = form->code;
        ++n;
    }
}

}  // namespace

void LoadMotionScript(int16_t slot, const std::string& name) {
    rt::DataFileReader in;
    if (in.Open(rt::ProgramFolder() + "\\stk\\" + name + ".qvn")) {
        // Only code and duration are cleared; names, cells and offsets of the previous motion
        // remain until a keyword stores them. A pose duration of 0 marks the end of the weapon
        // list for AdvanceWeaponPose.
        for (int16_t i = 1; i <= lastClearedLine; ++i) {
            Line(slot, i).code = codeEmpty;
            Line(slot, i).duration = 0;
            weaponFrames(slot, i).duration = 0;
        }
        weaponFrameIndex(slot) = 1;
        weaponFrameTimer(slot) = 0;
        actors(slot).scriptLine = 1;
        actors(slot).lineTimer = 0;
        if (slot == playerSlot) {
            playerScriptLine = 1;
            playerLineTimer = 0;
        }
        attackIndex(slot) = 1;
        try {
            ReadMotionScript(in, slot);
        } catch (const rt::RuntimeFailure&) {
            // An item that cannot be read ends the load; what was stored stays.
        }
    }
    // Runs for a missing file too. ArmScriptAttack raises the index before using it, so 0 makes
    // the next DAM take column 1.
    attackIndex(slot) = 0;
}

// ---- Command steps ----------------------------------------------------------------------------------

void MarkScriptLineDone(int16_t slot, int16_t line) { Line(slot, line).code = codeDone; }

void RestartMotionScript(int16_t slot, int16_t& line, int16_t& timer) {
    line = 1;
    timer = 0;
    weaponFrameTimer(slot) = 0;
    weaponFrameIndex(slot) = 1;
}

// An actor 100 pixels to the right of the player gives 612, one 100 to the left gives 412.
double ScriptSoundPan(int16_t slot) { return actorX(slot) - actorX(playerSlot) + 512; }

void PlayScriptLineSound(int16_t slot, int16_t line, int16_t group, double panX, int16_t volumeKind) {
    PlaySoundEffect(group, dataBasePath + "\\def\\" + Line(slot, line).name, panX, volumeKind);
}

void RunScriptEffectLine(int16_t slot, int16_t line, double heightOffset) {
    const ScriptLine& l = Line(slot, line);
    const double sign = actors(slot).facing != 0 ? -1.0 : 1.0;
    RunEffectStep(slot, line, l.name, actorX(slot) + sign * l.anchorX, actorY(slot) + l.anchorY + heightOffset);
}

void RunScreenShakeLine(int16_t slot, int16_t line) { screenShakeFrames = Line(slot, line).anchorX; }

void StartScriptMove(int16_t slot, int16_t line, int16_t mode) {
    // The mode must be set before SetUpMoveTarget, which picks its step formula by it and may put
    // it back to moveNone when an enemy is already close.
    scriptMoveMode(slot) = mode;
    scriptMoveLine(slot) = rt::I16(line + 1);
    SetUpMoveTarget(slot, line);
    scriptMoveWeaponFrame(slot) = weaponFrameIndex(slot);
}

void WarpNearActor(int16_t slot, int16_t line, int16_t target) {
    const ScriptLine& l = Line(slot, line);
    // The offset is mirrored with the warping actor's own facing, not the target's. A 999 has
    // already been replaced at load; 998 and 997 reach this point and are drawn at each run.
    double dx = actors(slot).facing != 0 ? -l.cellX : l.cellX;
    double dy = l.cellY;
    if (l.cellX == 998) dx = rt::RndInt(500) - 250;
    if (l.cellY == 998) dy = rt::CInt(rt::Rnd() * 300.0f) - 150;
    // Places the actor at x 100 to 899 and y 250 to 369, ignoring the target and both offsets.
    if (l.cellX == 997) {
        actorX(slot) = rt::RndInt(800) + 100;
        actorY(slot) = rt::RndInt(120) + 250;
    } else {
        actorX(slot) = actorX(target) + dx;
        actorY(slot) = actorY(target) + dy;
    }
}

bool ActorInWater(int16_t slot) { return actorY(slot) < 200 && stageType == 3; }

bool EndScriptMove(int16_t slot, int16_t splashSize) {
    scriptMoveMode(slot) = moveNone;
    if (!ActorInWater(slot)) return false;
    spawnWaterSplashHook(slot, splashSize);
    return true;
}

namespace {
// Overwrites every step, so no ghost can be drawn from an earlier trail. When ZAN passes its own
// line, the filled steps don't point to a display line and draw nothing; the first ghost can
// appear once five real steps are recorded.
void FillAfterimageHistory(int16_t slot, double x, double y, double z, int16_t line, int16_t weaponEntry) {
    for (int16_t k = 1; k <= lastHistoryStep; ++k) {
        afterimageX(slot, k) = x;
        afterimageY(slot, k) = y;
        afterimageZ(slot, k) = z;
        afterimageLine(slot, k) = line;
        afterimageWeaponFrame(slot, k) = weaponEntry;
    }
}
}  // namespace

void StartAfterimages(int16_t slot, int16_t line) {
    afterimageOn(slot) = 1;
    FillAfterimageHistory(slot, actorX(slot), actorY(slot), actorZ(slot), line, weaponFrameIndex(slot));
}

void StopAfterimages(int16_t slot) {
    afterimageOn(slot) = 0;
    FillAfterimageHistory(slot, 0, 0, 0, 0, 0);
}

// Each call moves on one column, so the DAM lines take the columns in the order they were loaded.
// The enemy runner marks the line done, which keeps a RET loop from raising the index again.
void ArmScriptAttack(int16_t slot) {
    attackIndex(slot) = rt::I16(attackIndex(slot) + 1);
    lastHitId(slot) = playerAction;
    attackActiveFrames(slot) = attackDuration(slot, attackIndex(slot));
}

bool ReturnToStanceAtEnd(int16_t slot) {
    ActorRecord& actor = actors(slot);
    // These two states are also above 0, so they must be tested first; the general branch below
    // would skip the combo records and leave the last hit id in place.
    if (actor.state == stateHitStun || actor.state == stateEvading) {
        UpdateComboRecords(slot);
        actor.state = stateNeutral;
        LoadMotionScript(slot, actor.motionPrefix + "kam1");
        lastHitId(slot) = "";
        return true;
    }
    if (actor.state > 0) {
        actor.state = stateNeutral;
        LoadMotionScript(slot, actor.motionPrefix + "kam1");
        return true;
    }
    return false;
}

void EatPickupItem(int16_t slot) {
    actors(itemSlot).state = 0;
    // Added in 64 bits and then limited: 32700 hp becomes 32767 instead of wrapping to a negative
    // value.
    actors(slot).hp = rt::SatI16(static_cast<int64_t>(actors(slot).hp) + 80);
}

// ---- Weapon pose and afterimages --------------------------------------------------------------------

void AdvanceWeaponPose(int16_t slot, bool countFrame) {
    if (countFrame) weaponFrameTimer(slot) = rt::I16(weaponFrameTimer(slot) + 1);
    int16_t i = weaponFrameIndex(slot);
    // With a duration of 3 the third counted frame moves on. The check also runs when countFrame
    // is false, so an entry of duration 0 is still left at once.
    if (weaponFrames(slot, i).duration <= weaponFrameTimer(slot)) {
        weaponFrameTimer(slot) = 0;
        if (i < lastWeaponPose) {  // a list whose 200 poses all hold stays on the last one
            ++i;
            // A next entry without a positive duration is the end of the list: the cursor steps
            // back and the last pose starts over with timer 0.
            if (weaponFrames(slot, i).duration <= 0) --i;
        }
    }
    weaponFrameIndex(slot) = i;
}

void SetWeaponPoseFromEntry(int16_t slot, int16_t entry) {
    const WeaponFrame& pose = weaponFrames(slot, entry);
    weaponOffsetX = pose.offsetX;
    weaponOffsetY = pose.offsetY;
    weaponAngle = pose.angle;
}

void SetWeaponPoseForDrawing(int16_t slot) {
    SetWeaponPoseFromEntry(slot, weaponFrameIndex(slot));
    weaponInFront = weaponFrames(slot, weaponFrameIndex(slot)).drawBehind == 1 ? 0 : 1;
}

void RecordAfterimageStep(int16_t slot, int16_t line) {
    // Goes from old to new so that each step is copied before it is overwritten; the other
    // direction would spread step 1 over the whole history.
    for (int16_t k = lastHistoryStep - 1; k >= 1; --k) {
        afterimageX(slot, k + 1) = afterimageX(slot, k);
        afterimageY(slot, k + 1) = afterimageY(slot, k);
        afterimageZ(slot, k + 1) = afterimageZ(slot, k);
        afterimageLine(slot, k + 1) = afterimageLine(slot, k);
        afterimageWeaponFrame(slot, k + 1) = afterimageWeaponFrame(slot, k);
    }
    afterimageX(slot, 1) = actorX(slot);
    afterimageY(slot, 1) = actorY(slot);
    afterimageZ(slot, 1) = actorZ(slot);
    afterimageLine(slot, 1) = line;
    afterimageWeaponFrame(slot, 1) = weaponFrameIndex(slot);
}

// Ghosts are drawn at every fifth step, so in practice 5, 10 and 15 each get their own strength,
// 20 to 35 share one, and from 40 on the faintest is used.
uint32_t AfterimageAlpha(int16_t step) {
    if (step <= 5) return 0xBB000000u;
    if (step <= 10) return 0x88000000u;
    if (step <= 15) return 0x66000000u;
    if (step <= 35) return 0x33000000u;
    return 0x22000000u;
}

void DrawAfterimageGhosts(int16_t slot, AfterimageDrawer draw) {
    // A count above 19 would reach past the history's 100 steps; the ghosts stop at step 100.
    const int32_t lastStep = std::min<int32_t>(5 * afterimageCount(slot) + 5, lastHistoryStep);
    for (int16_t k = 5; k <= lastStep; k = static_cast<int16_t>(k + 5)) {
        const int16_t recorded = afterimageLine(slot, k);
        // The history keeps only the line number, so the cell comes from the script loaded now,
        // even if the step was recorded during an earlier motion.
        const ScriptLine& line = Line(slot, recorded);
        if (line.code != codeHY) continue;
        SetWeaponPoseFromEntry(slot, afterimageWeaponFrame(slot, k));
        draw(slot, line.cellX, line.cellY, AfterimageAlpha(k), afterimageX(slot, k), afterimageY(slot, k),
             afterimageZ(slot, k), recorded, afterimageWeaponFrame(slot, k));
    }
}

// ---- The enemy interpreter --------------------------------------------------------------------------

namespace {

// How the line step goes on after a command (the column "then" of the command table).
enum class Then { Hold, Repeat, Leave, Killed };

// END, by the actor's state.
Then FinishEnemyMotion(int16_t slot) {
    ActorRecord& actor = actors(slot);
    // Leave ends the step at once, because the load has replaced the lines and put the cursor back
    // to 1.
    if (ReturnToStanceAtEnd(slot)) return Then::Leave;
    if (actor.state == stateDying) {
        BookEnemyKill(slot);
        return Then::Killed;
    }
    return Then::Hold;
}

// The command of a line just reached by advancing. RET is handled by the line step.
Then RunEnemyCommand(int16_t slot, int16_t line) {
    switch (Line(slot, line).code) {
        case codeEND: return FinishEnemyMotion(slot);
        case codeVOI: PlayScriptLineSound(slot, line, slot, ScriptSoundPan(slot), 2); break;
        case codeWAV: PlayScriptLineSound(slot, line, 11, ScriptSoundPan(slot), 2); break;
        case codeEFF: RunScriptEffectLine(slot, line, 0); break;
        case codeEFFTO:
        case codeTOK:
        case codeSINI:
        case codeREN: break;
        // Move lines are not marked done, so a RET loop starts them again and works out a fresh
        // destination. Repeat goes on to the next line in the same frame unless the line's mode
        // value, read as its duration, is above 1: mode 3 stays for two frames.
        case codeMOVC: StartScriptMove(slot, line, moveConstantSpeed); return Then::Repeat;
        case codeMOVB: StartScriptMove(slot, line, moveInFrames); return Then::Repeat;
        case codeMOVA: WarpNearActor(slot, line, playerSlot); break;
        case codeMOVEND: EndScriptMove(slot, 2); break;
        case codeZAN: StartAfterimages(slot, line); break;
        case codeZANEND: StopAfterimages(slot); break;
        case codeDAM: ArmScriptAttack(slot); break;
        case codeZISIN: RunScreenShakeLine(slot, line); break;
        case codeTAB: EatPickupItem(slot); break;
        case codeUMA: SummonMinionsNearLeader(); break;
        case codeUMB: SummonMinionsAtRandom(); break;
        default: return Then::Hold;  // display lines and the lines no runner acts on
    }
    // A marked line is passed over on later rounds of a RET loop, so sounds, warps and attacks run
    // once per load.
    MarkScriptLineDone(slot, line);
    return Then::Hold;
}

// Makes no arrival test: the actor keeps moving by the same step past its destination until MOVEND
// or a new setup clears the mode.
void ApplyScriptMoveStep(int16_t slot) {
    if (scriptMoveMode(slot) < 1) return;
    actorX(slot) += scriptMoveStepX(slot);
    actorY(slot) += scriptMoveStepY(slot);
}

// The line step of one frame. False when the death motion has booked the kill.
bool StepEnemyScriptLines(int16_t slot) {
    ActorRecord& actor = actors(slot);
    int retsPassed = 0;
    for (;;) {
        // Counts once per pass, not once per frame. A line of duration 4 reached by advancing
        // shows at timer 0, 1, 2 and 3, which is four frames, and is left at 4.
        actor.lineTimer = rt::I16(actor.lineTimer + 1);
        if (Line(slot, actor.scriptLine).duration <= actor.lineTimer) {
            actor.lineTimer = 0;
            actor.scriptLine = rt::I16(actor.scriptLine + 1);
            if (actor.scriptLine > lastSteppedLine) {
                actor.scriptLine = 1;
                return true;
            }
            if (Line(slot, actor.scriptLine).code == codeRET) {
                RestartMotionScript(slot, actor.scriptLine, actor.lineTimer);
                // A second RET in one frame means no line up to it holds: line 1 is held for this frame.
                if (++retsPassed < 2) continue;
                ApplyScriptMoveStep(slot);
                return true;
            }
            switch (RunEnemyCommand(slot, actor.scriptLine)) {
                case Then::Repeat: continue;
                case Then::Leave: return true;
                case Then::Killed: return false;
                case Then::Hold: break;
            }
        }
        // Read again because the command may just have been marked done. Done and empty lines take
        // no frame whatever their duration, since the loop keeps counting until they are passed.
        const int16_t code = Line(slot, actor.scriptLine).code;
        if (code == codeDone || code == codeEmpty) continue;
        ApplyScriptMoveStep(slot);
        return true;
    }
}

void DrawEnemyAfterimage(int16_t slot, int16_t cellX, int16_t cellY, uint32_t alpha, double x, double y, double z,
                         int16_t line, int16_t weaponEntry) {
    // The ghost's alpha has zero colour bits, so adding the tint fills them: 0xBB000000 and
    // 0x00FFFFFF give 0xBBFFFFFF. Bits in the tint's top byte would change the alpha.
    DrawActorAfterimage(slot, cellX, cellY, alpha + static_cast<uint32_t>(actorTint), x, y, z, line, weaponEntry);
}

}  // namespace

void RunActorScript(int16_t slot) {
    ActorRecord& actor = actors(slot);
    if (gameSubState == 0) {
        // After a booked kill the slot no longer belongs to this actor, so nothing more is
        // advanced or drawn.
        if (!StepEnemyScriptLines(slot)) return;
        AdvanceWeaponPose(slot, true);
        const ScriptLine& shown = Line(slot, actor.scriptLine);
        // Height comes from the line now shown: cellHeight 96 with anchorY -96 gives 0, the
        // ground. It is set after the step, so a move started in this frame tested its splash
        // against the previous height.
        actorZ(slot) = static_cast<int32_t>(shown.cellHeight) + shown.anchorY;
        if (afterimageOn(slot) == 1) {
            RecordAfterimageStep(slot, actor.scriptLine);
            DrawAfterimageGhosts(slot, DrawEnemyAfterimage);
        }
    }
    // Has to follow the ghosts, which leave their own recorded poses in the shared weapon values.
    SetWeaponPoseForDrawing(slot);
    const ScriptLine& shown = Line(slot, actor.scriptLine);
    DrawActor(slot, shown.cellX, shown.cellY);
}

// ---- Scripted moves ---------------------------------------------------------------------------------

void SetUpMoveTarget(int16_t slot, int16_t line) {
    const int16_t target = actors(slot).name == "ヒツジruvo" && actors(itemSlot).state > 0 ? itemSlot : playerSlot;
    SetUpMoveTowards(slot, line, target, 2);
}

void SetUpMoveTowards(int16_t slot, int16_t line, int16_t target, int16_t splashSize) {
    const ScriptLine& l = Line(slot, line);
    double& tx = scriptMoveTargetX(slot);
    double& ty = scriptMoveTargetY(slot);
    // The duration field picks the reference point. Mode -1 mirrors the offset with the target's
    // facing, mode 1 with the mover's, and mode 0 starts from the mover itself.
    switch (l.duration) {
        case -1:
            tx = actors(target).facing == 0 ? actorX(target) + l.cellX : actorX(target) - l.cellX;
            ty = actorY(target) + l.cellY;
            break;
        case 1:
            tx = actors(slot).facing == 0 ? actorX(target) + l.cellX : actorX(target) - l.cellX;
            // Adds a random shift of -10 to 9 to the depth.
            ty = rt::RndInt(20) + l.cellY + actorY(target) - 10;
            break;
        case 0:
            tx = actors(slot).facing == 0 ? actorX(slot) + l.cellX : actorX(slot) - l.cellX;
            ty = actorY(slot) + l.cellY;
            break;
        case 3:
            tx = rt::RndInt(900) + 50;
            ty = rt::RndInt(120) + 250;
            break;
        // The destination stays, but the step below is still worked out anew from the present
        // position.
        default: break;  // the previous destination
    }
    const double dx = tx - actorX(slot);
    const double dy = ty - actorY(slot);
    if (scriptMoveMode(slot) == moveConstantSpeed) {
        // cellHeight is the speed in pixels a frame: dx 30, dy 40 and speed 10 give an angle of
        // about 53.13 degrees and steps of 6 and 8. The angle is also left in the shared
        // scratchAngle.
        scratchAngle = ComputeAngleDegrees(dx, dy);
        scriptMoveStepX(slot) = l.cellHeight * std::cos(scratchAngle * 0.01745329251994);
        scriptMoveStepY(slot) = l.cellHeight * std::sin(scratchAngle * 0.01745329251994);
    } else if (scriptMoveMode(slot) == moveInFrames) {
        // A move of 0 frames arrives in one.
        const double frames = l.cellHeight == 0 ? 1.0 : l.cellHeight;
        scriptMoveStepX(slot) = dx / frames;
        scriptMoveStepY(slot) = dy / frames;
    }
    // The distance is the sum of both axes: 30 and 15 make 45 and cancel the move, while 30 and 25
    // make 55 and let it run. The player and the companion are exempt.
    if (slot > companionSlot && std::fabs(dy) + std::fabs(dx) < 50) scriptMoveMode(slot) = moveNone;
    if (actorZ(slot) == 0 && ActorInWater(slot)) spawnWaterSplashHook(slot, splashSize);
}

double ComputeAngleDegrees(double dx, double dy) {
    if (dx == 0 && dy == 0) return 0;
    // Handled apart to avoid dividing by zero below.
    if (dx == 0) return dy > 0 ? 90 : 270;
    double a = std::atan(dy / dx) * 180 / 3.14159265359;
    // The arctangent covers only -90 to 90 degrees, so the left half is turned by 180 and negative
    // results by 360: (-1, 1) goes from -45 to 135, and (1, -1) from -45 to 315.
    if (dx < 0) a += 180;
    if (a < 0) a += 360;
    return a;
}
