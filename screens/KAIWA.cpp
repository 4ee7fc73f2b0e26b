// The conversation script engine. (So far only its shared flags and the menus' key latch.)
#include "screens/KAIWA.h"

int16_t conversationActive = 0;
int16_t worldHidden = 0;
int16_t menuKeyLatch = 0;

void ResetKaiwaState() {
    conversationActive = 0;
    worldHidden = 0;
    menuKeyLatch = 0;
}
