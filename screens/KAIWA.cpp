// The conversation script engine. (So far only its shared flag.)
#include "screens/KAIWA.h"

int16_t conversationActive = 0;

void ResetKaiwaState() { conversationActive = 0; }
