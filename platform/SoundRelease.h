// The sound side of the device release: stops and releases sound buffers 1..200.
#pragma once

// Called by ReleaseDevices after the texture slots are emptied and before the devices are closed.
void ReleaseSoundBuffers();
