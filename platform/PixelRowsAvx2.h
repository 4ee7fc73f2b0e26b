// Whole rows of a draw eight pixels at a time with AVX2, for the processors that have it. Their results are
// those of the pixel arithmetic in PixelOps.h, bit for bit.
#pragma once
#include <cstdint>

#include "platform/PixelOps.h"

namespace platform::pixel::avx2 {

// Whether this build and this processor can run the rows below.
bool Supported();

// A run of count pixels from out on, with room pixels (at least count) to the end of the buffer's row,
// which the calling band alone draws; the texture point of its first pixel is (u, v) in 32.32 fixed point.
struct SampledRun {
    uint32_t* out;
    int count, room;
    int64_t u, v;
};
// Runs of one draw: each next pixel's point is (du, dv) further. The picture is width texels a row. Every
// texel is multiplied channel by channel by colour, unless the runs were asked for unmodulated.
// - Linear runs: the four texels around every point lie in the picture.
// - Nearest runs: every point lies in the picture.
using SampleRuns = void (*)(const SampledRun* runs, int runCount, int64_t du, int64_t dv, const uint32_t* texels,
                            int width, uint32_t colour);
// count pixels (room as above) from the texels at in on, step (1, or −1 mirrored) texels a pixel.
using CopyRow = void (*)(uint32_t* out, int count, int room, const uint32_t* in, int step, uint32_t colour);

SampleRuns LinearRuns(Blend blend, bool modulated);
SampleRuns NearestRuns(Blend blend, bool modulated);
CopyRow PlainRow(Blend blend, bool modulated);

}  // namespace platform::pixel::avx2
