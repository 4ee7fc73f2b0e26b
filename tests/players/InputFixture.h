// The keyboard readers' fixture: every motion a reader may load written as a one-line motion marked by
// its cell x, frames of input with exactly the given keys down, and charges held for a count of frames.
#pragma once
#include <span>
#include <string>

#include "players/PlayerFixture.h"

class InputTest : public PlayerTest {
protected:
    // `motions` must outlive the test; `read` is the character's reader.
    void SetUpReader(std::span<const char* const> motions, void (*read)()) {
        motions_ = motions;
        read_ = read;
        int mark = 1;
        for (const char* name : motions_) Script(name, Hy(mark++, 50));
        Script("zinuwaz3", Hy(77, 50));
        guardGauge(1) = 100;
    }
    // The motion loaded into slot 1 since the last call ("" if none).
    std::string Loaded() const {
        const int mark = scriptLines(1, 1).cellX;
        scriptLines(1, 1).cellX = 0;
        if (mark < 1 || mark > static_cast<int>(motions_.size())) return "";
        return motions_[mark - 1];
    }
    // One frame of input with exactly these keys down.
    void Frame(std::initializer_list<int> keys) const {
        ClearInjectedKeys();
        for (int k : {vkShift, vkEsc, vkSpace, vkLeft, vkUp, vkRight, vkDown, vkC, vkV, vkX, vkZ}) Key(k, false);
        for (int k : keys) Key(k, true);
        read_();
    }
    // Holds X for `frames` frames, then releases it in one more frame.
    void Charge(int frames) const {
        for (int i = 0; i < frames; ++i) Frame({vkX});
        Frame({});
    }

private:
    std::span<const char* const> motions_;
    void (*read_)() = nullptr;
};
