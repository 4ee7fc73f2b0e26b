// Decoding of compressed sound files (voice clips, music checks) to 16-bit stereo PCM through FFmpeg.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Decodes the first audio stream of a file held in memory to interleaved 16-bit stereo samples at the
// given rate, at most maxFrames sample frames (a longer sound is cut there). False when the bytes cannot
// be opened as a sound or yield no sample; samples is then empty.
bool DecodeSoundFile(std::string_view bytes, int rate, size_t maxFrames, std::vector<int16_t>& samples);

// True when the bytes are an Ogg Vorbis stream whose first packets decode: what the music player plays.
bool IsPlayableOggVorbis(std::string_view bytes);

// The longest voice clip kept: ten minutes at the given rate.
size_t MaxVoiceClipFrames(int rate);
