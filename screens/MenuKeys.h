// The keys the menus read: confirm keys and the held-key repeat.
#pragma once
#include <cstdint>

// Virtual key codes the menus test.
constexpr int kKeyEnter = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyEsc = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyZ = 90;

// True while any confirm key (Shift, Space, Z, Enter) is down.
bool ConfirmKeyDown();

// A held direction key: it acts when its counter is below 1, which reloads the counter; on the other frames
// it is held the counter counts down by one; released, the counter is 0. True on the frames it acts, so a
// held key acts on its first frame and then every (reload + 1)-th frame.
bool KeyRepeats(int key, int16_t& counter, int16_t reload);
