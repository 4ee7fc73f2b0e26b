// The player's keyboard reader, written once for both playable characters with each character's timers,
// motions, move names, combo and charge tables as data.
#pragma once
#include <cstdint>
#include <span>

// What a row does besides choosing the move; the effects of every passed charge row add up.
enum class MoveEffect : uint8_t {
    None,
    Hop,                 // vertical speed := -2
    Lift2,               // vertical speed -= 2
    Launch5,             // vertical speed := -5
    Rise4Capped,         // vertical speed -= 4, then held at 500 above the ground
    Rise3Capped,         // vertical speed -= 3, then held at 500 above the ground
    LinkAndInvulnerable30,  // the link flag 1; invulnerability raised to at least 30
    Invulnerable50,
    Vulnerable40,
    Invulnerable15,
    TopMove,             // a top-level charge move of the run; the link flag 1
};

// A charge row, passed when the count is above `above` (the follow-up rows: when it is at least that).
struct ChargeRow {
    int16_t above;
    const char* action;
    const char* motion;
    const char* name;
    MoveEffect effect = MoveEffect::None;
    bool onlyWithNothingQueued = false;
};

// A row chosen by the current action: it queues the next combo step, or starts a move at once.
struct ActionRow {
    const char* current;
    const char* action;
    const char* motion;
    const char* name;           // nullptr: the caption's name is not changed
    bool startsAtOnce = false;  // an air link: the action changes now, the link flag becomes 2
    bool onlyWithoutLink = false;  // only while the link flag is 0
    bool onlyHigh = false;         // only 60 or more above the ground
    MoveEffect effect = MoveEffect::None;
};

// Everything in which the two characters' keyboard readers differ.
struct PlayerInput {
    // An arrow key held while guarding puts the guard on this line with this timer.
    int16_t guardTurnLine;
    int16_t guardTurnTimer;
    // The jump from standing.
    int16_t jumpLineTimer;
    double jumpSpeed;
    const char* jumpSound;
    bool doubleJump;  // a second press while falling jumps again ("JUMP2")
    // The guard key.
    int16_t guardStartTimer;
    bool guardReleaseForcesStep;
    // The gauge moves.
    const char* groundRecoveryMotion;
    const char* airRecoveryMotion;
    int16_t airRecoveryInvulnerable;
    bool airRecoveryHops;
    const char* guardCounterMotion;
    // The attack key: the air attacks started at once, the combo's first step, then the rows of a move.
    std::span<const ActionRow> airAttacks;
    const char* comboStartMotion;
    const char* comboStartName;
    std::span<const ActionRow> comboRows;
    // The charge key's release.
    std::span<const ChargeRow> risingRows;   // "JUMP", and "JUMP2" with the double jump
    std::span<const ChargeRow> fallingRows;  // "JUMB"
    const char* airAttackChargeMotion;       // "J-ATK1", above 40
    std::span<const ChargeRow> standingRows;
    std::span<const ChargeRow> comboChargeRows;  // "ATK1" to "ATK5"
    std::span<const ActionRow> shortTapRows;     // below 40
    const char* followUpAction;                  // its rows apply while the link flag is 0
    std::span<const ChargeRow> followUpRows;
};

extern const PlayerInput tialInput;
extern const PlayerInput moriInput;

// One frame of the keyboard for the character of these tables.
void ReadPlayerInput(const PlayerInput& c);
