// The sound side of the device release: stops and releases sound buffers 1..200.
// (Interim: no sound buffers exist yet; the sound module replaces this definition.)
#include "platform/SoundRelease.h"

void ReleaseSoundBuffers() {}
