// Interim: a weak stand-in for the conversation flag; the conversation engine's own definition wins.
#include "screens/KAIWAInterim.h"

__attribute__((weak)) int16_t conversationActive = 0;
