// PLACEHOLDERS: declarations of procedures and state that other units are being written to hold; the
// stage start and the waves call them. When a unit lands, include its header instead and delete the
// matching lines here and in stgFilePlaceholders.cpp.
#pragma once
#include <cstdint>
#include <string>

// actors/tekiACT.h: the kill bookkeeping's score.
extern int32_t score;
