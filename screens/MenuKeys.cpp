// The keys the menus read: confirm keys and the held-key repeat.
#include "screens/MenuKeys.h"

#include "platform/DX3DM.h"

bool ConfirmKeyDown() {
    return IsKeyDown(kKeyShift) != 0 || IsKeyDown(kKeySpace) != 0 || IsKeyDown(kKeyZ) != 0 ||
           IsKeyDown(kKeyEnter) != 0;
}

bool KeyRepeats(int key, int16_t& counter, int16_t reload) {
    if (IsKeyDown(key) == 0) {
        counter = 0;
        return false;
    }
    if (counter < 1) {
        counter = reload;
        return true;
    }
    counter = static_cast<int16_t>(counter - 1);
    return false;
}
