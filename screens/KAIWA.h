// The conversation script engine: the .kai records, the dialogue windows' state, the steps and their keys.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/Arrays.h"
#include "state/GameState.h"

namespace rt {
class DataFileReader;
}

// One command of a script (entries 1..100 of conversationRecords).
struct ConversationRecord {
    int16_t code = 0;        // 0 ends the conversation
    std::string name;        // face (1, 2), music (5), stage (6), motion (7, 8)
    int16_t x = 0;           // window x (1, 2), or the command's number (14, 15, 40, 41, 42)
    int16_t y = 0;           // window y (1, 2)
    int16_t windowType = 0;  // 0 no face, 1 face on the left, 2 face on the right
    std::string text;        // "P" empties the window, "E" breaks the line
    std::string voice;       // voice clip name, "NON" = none
};

// One of the two dialogue windows (entries 1 and 2 of dialogueWindows).
struct DialogueWindow {
    int16_t active = 0;
    int16_t faceTexture = 0;  // 41..45 from the face cache; 0 = no face
    int16_t x = 0;
    int16_t y = 0;
    int16_t windowType = 0;
    std::string text;       // the full text
    std::string voice;
    std::string shownText;  // what the typewriter has put on the window so far
};

constexpr int16_t kLastConversationRecord = 100;

extern rt::Array1<ConversationRecord, 0, 100> conversationRecords;
extern rt::Array1<DialogueWindow, 0, 2> dialogueWindows;

extern int16_t conversationPos;        // the last record run; 0 before the first step
extern int16_t currentDialogueWindow;  // the window being typed, 1 or 2
extern int16_t typedCharCount;         // characters of the text typed so far
extern int16_t typeTick;               // frames since the last character
extern int16_t typingFinished;         // 1 once the whole text is shown
extern int16_t autoAdvanceCountdown;   // frames until the next step runs by itself; 0 = none
// conversationActive, worldHidden and the shared menuKeyLatch are declared with the game state.

// The click of the advance key and the gift messages' face.
constexpr const char* kAdvanceClickSound = "comm1";
constexpr const char* kGiftMessageFace = "damF1";

// Starts the conversation stk\<name>.kai and runs its first step; an empty name starts nothing. A missing
// file, more than 100 records or a last record of fewer than seven items is a run-time failure.
void StartConversation(const std::string& name);

// Reads a script's records into entries 1, 2, ... in file order, letting the window process its events
// after each; the entries after the last record read are emptied (code 0), so every script ends.
void ReadConversationRecords(rt::DataFileReader& file);

// Runs records up to the first one that waits. A step past record 100 is a run-time failure.
void RunConversationScript();

// One more costume unlocked, at most 4.
void UnlockNextCostume();

// The advance keys of one frame: Esc steps at once; a confirm key hurries the typewriter, then advances
// once the text is shown and the shared key latch has run down.
void HandleConversationInput();

// Every value of this module back to its start-up state.
void ResetKaiwaState();
