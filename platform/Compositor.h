// The sprite compositor: every sprite and text line of a frame drawn into a 640 × 480 back buffer in memory,
// with the same integer arithmetic on every machine.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/DX3DM.h"
#include "platform/Recording.h"

namespace platform {

// A picture as the compositor samples it: ARGB texels row by row, the colour key already applied.
struct Picture {
    int width = 0;
    int height = 0;
    TextureFilter filter = TextureFilter::None;
    std::vector<uint32_t> texels;
};

// A rectangle of back-buffer pixels, right and bottom exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Threads that each run one band of the back buffer's rows; the calling thread runs the first band.
class BandWorkers {
public:
    BandWorkers() = default;
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;
    ~BandWorkers();

    // Runs work(band) for bands 0..count−1 at once and returns when all have ended.
    void Run(int count, const std::function<void(int band)>& work);

private:
    void Serve(int band);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable started_, ended_;
    const std::function<void(int)>* work_ = nullptr;
    uint64_t round_ = 0;
    int count_ = 0;
    int running_ = 0;
    bool stopping_ = false;
};

class Compositor {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    Compositor();

    // Draws are queued and carried out when the pixels are read (Finish), on bandCount interleaved bands of
    // rows at once (band b draws the rows y with y mod bandCount = b; 1: the calling thread alone). The picture is the same for any number of bands. The pictures a
    // queued draw refers to must stay as they are until Finish.
    void Clear();  // every pixel black
    // One sprite: the draw's source rectangle of the picture (clipped to the picture) through the sprite
    // transform, sampled nearest or linear as the picture says, its texels multiplied channel by channel by
    // the draw's colour and blended by the draw's blend state. Pixels are covered when their centre maps
    // into the rectangle; a draw that lies wholly outside the buffer is not even queued.
    void DrawSprite(const Picture& picture, const DrawRecord& draw);
    // A picture at (x, y), unscaled, alpha-blended with the colour, and only inside clip (the text path).
    void DrawPicture(const Picture& picture, int x, int y, uint32_t colour, PixelRect clip);
    void Finish();

    // The back buffer after Finish, row by row, 0x??RRGGBB (the top byte means nothing).
    const uint32_t* Pixels() {
        Finish();
        return pixels_.data();
    }

    // Draws and clears waiting for Finish.
    size_t Queued() const { return queue_.size(); }

    void SetBandCount(int count);
    int BandCount() const { return bandCount_; }

    // How the rows are worked out; the picture is the same in each. Plain: 64-bit integers a pixel at a
    // time, every linear sample with its edge texels repeated (the yardstick); Vector: SSE2, two pixels at
    // a time; Wide: AVX2, eight at a time. A compositor starts with the best this processor runs.
    enum class Arithmetic { Plain, Vector, Wide };
    static Arithmetic BestArithmetic();
    void SetArithmetic(Arithmetic arithmetic);  // Wide where there is no AVX2 means the best there is
    Arithmetic GetArithmetic() const { return arithmetic_; }

private:
    // A draw made ready for the bands: what it covers and how pixels map back into the picture.
    struct Command {
        enum Kind { Clear, Unscaled, Sampled } kind = Clear;
        const Picture* picture = nullptr;
        uint32_t colour = 0;
        int blend = 0;
        PixelRect pixels;  // the pixels it may cover, inside the buffer
        PixelRect texels;  // the part of the picture it shows
        // Unscaled: texel column t lands on pixel originX + stepX · t, and likewise for rows.
        int originX = 0, originY = 0, stepX = 1, stepY = 1;
        // Sampled: the texture point of a pixel centre (x + ½, y + ½) is
        // (u0 + x·dudx + y·dudy, v0 + x·dvdx + y·dvdy).
        double u0 = 0, v0 = 0, dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
    };
    void Carry(const Command& command, int band, int bands);
    template <typename Ops>
    void CarryDraw(const Command& command, int y0, int bands);

    std::vector<uint32_t> pixels_;
    std::vector<Command> queue_;
    int bandCount_ = 1;
    Arithmetic arithmetic_ = Arithmetic::Plain;
    BandWorkers workers_;
};

// The band count the program runs with: the machine's processors, at most 8 (or SIDEBRAWL_DRAW_THREADS).
int DefaultBandCount();

}  // namespace platform
