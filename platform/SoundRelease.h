// The sound side of the device release: stops and releases sound buffers 1..200 and the audio device.
#pragma once

void ReleaseSoundBuffers();
