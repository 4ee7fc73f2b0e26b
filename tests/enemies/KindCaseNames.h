// The words the enemy kinds' case tables are named with: the kind's row, the draws, the place from the
// player and what the call leaves.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "enemies/tekiPOI.h"
#include "state/Actors.h"
#include "support/CaseNames.h"

// The rows (by label) a name reaches.
inline std::vector<std::string> RowsReached(const std::string& name) {
    std::vector<std::string> rows;
    for (const EnemyKind& kind : EnemyKinds())
        for (const KindName& test : kind.names)
            if (KindNameMatches(name, test)) rows.push_back(kind.label);
    return rows;
}

// The label of the row a name reaches, "NoKind" when none does.
inline std::string KindWord(const std::string& name) {
    const std::vector<std::string> rows = RowsReached(name);
    return rows.empty() ? "NoKind" : rows.front();
}

inline std::string StateWord(int16_t state) {
    switch (state) {
        case stateNeutral: return "Neutral";
        case stateWalking: return "Walking";
        case stateActing: return "Acting";
        case stateEvading: return "Evading";
        case stateDying: return "Dying";
        default: return "State" + support::NameNumber(state);
    }
}

// A draw of `value` out of `n`: "Roll10of100".
inline std::string RollWord(int value, int n) {
    return "Roll" + support::NameNumber(value) + "of" + support::NameNumber(n);
}

// The enemy's place from the player: "At129x29", "AtMinus129xMinus29".
inline std::string PlaceWord(double dx, double dy) {
    return "At" + support::NameNumber(dx) + "x" + support::NameNumber(dy);
}

// The motion in the slot and the state after the call: "Waz1Acting", "NothingNeutral".
inline std::string OutcomeWord(const char* motion, int16_t state) {
    return (*motion == '\0' ? std::string("Nothing") : support::NameWord(motion)) + StateWord(state);
}
