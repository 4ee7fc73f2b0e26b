// The Ogg Vorbis music player over the mixer's music: one tune at a time by handle, loop, volume, fades.
#pragma once
#include <cstdint>
#include <string_view>

// Volumes are on the player's scale, 0 (silent) .. 10000 (full); values outside are taken as the nearer
// end. Every call but VoxLoad acts only on the handle of the loaded tune and is ignored for any other
// (a negative handle, a released one). On the recording backend nothing is heard; each call that acts
// is recorded ("music-load", "music-loop", "music-volume", "music-play", "music-fade", "music-release").

// Loads the Ogg Vorbis file at a game path (see rt::MapPath), releasing a tune still loaded. The handle,
// 0 or more, or -1 when the file is missing or is no playable Ogg Vorbis stream. Only the file's Ogg
// stream is played, read into memory and held while the tune is loaded (see OggStream.h: junk of up to
// 64 KiB before its first page is skipped, anything after its last whole, valid page is never read on);
// the recording backend checks the same bytes. A stream of 2 GiB or more is not played.
int32_t VoxLoad(std::string_view gamePath);
// How often the tune plays when started (the mixer's loop count; a negative count repeats for ever).
void VoxSetLoop(int32_t handle, int32_t count);
// Sets the volume at once; a running fade stops there.
void VoxSetVolume(int32_t handle, int32_t volume);
// Starts the tune from its beginning at its volume.
void VoxPlay(int32_t handle);
// Sets the volume to fromVolume and moves it in a straight line to toVolume over the given time. The
// player steps it by itself (every 10 ms of SDL ticks) while the game goes on.
void VoxFade(int32_t handle, int32_t fromVolume, int32_t toVolume, int32_t milliseconds);
// Stops and frees the tune; its handle is no longer loaded.
void VoxRelease(int32_t handle);
// Frees what the player holds for the handle (nothing more once it was released).
void VoxDelete(int32_t handle);

// The volume a fade has reached after elapsed milliseconds (the nearest whole step of the scale).
int32_t VoxFadeVolumeAt(int32_t fromVolume, int32_t toVolume, int32_t milliseconds, int64_t elapsed);
// The loaded tune's volume as last set or stepped (0 with no tune).
int32_t VoxCurrentVolume();
// The player's scale onto the mixer's 0..128.
int VoxMixerVolume(int32_t volume);

// The audio device is closing: the tune's sound is freed now; its handle stays loaded for the calls.
void CloseVoxAudio();
void ResetVoxPlayerState();
