// Cost of the sprite primitives and cached text on the SDL backend (headless, software renderer).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"
#include "runtime/Paths.h"

namespace {

// A 64 × 64 picture with a transparent border, as an uncompressed TGA in a temporary program folder.
std::filesystem::path WritePicture() {
    // The process id in the name keeps two runs at the same time from writing to, or removing,
    // each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("sidebrawl-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "cg");
    std::ofstream tga(folder / "cg" / "cell.qtt", std::ios::binary);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 0x28};
    tga.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int y = 0; y < 64; ++y) {
        // The length is passed because the transparent pixel is all zero bytes, which would read
        // as an empty string. Only the left four columns and top four rows are transparent,
        // leaving 60 × 60 coloured pixels.
        for (int x = 0; x < 64; ++x) tga.write(x < 4 || y < 4 ? "\0\0\0\0" : "\x40\x80\xC0\xFF", 4);
    }
    return folder;
}

void Open(BackendKind kind) {
    // The last argument 0 keeps a driver already chosen in the environment. It has to be set
    // before SDL starts its video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ResetPlatformState();
    SelectBackend(kind);
    InitDirect3D();
    // The folder is removed again when the program ends.
    static const struct Folder {
        // Being static, the picture is written on the first call only; later benchmarks load the
        // same file again after their reset.
        std::filesystem::path path = WritePicture();
        ~Folder() { std::filesystem::remove_all(path); }
    } folder;
    rt::SetProgramFolder(folder.path.string());
    LoadTexture(1, rt::ProgramFolder() + "\\cg\\cell.qtt", 0);
}

void BM_DrawSpriteSdl(benchmark::State& state) {
    Open(BackendKind::Sdl);
    const bool blendOn = state.range(0) != 0;
    SetAlphaBlendEnable(blendOn);
    int i = 0;
    for (auto _ : state) {
        // Odd passes give -1 for the first scale. The remainders keep x in 0..575 and y in 0..415:
        // pass 16 draws at 16, 16.
        DrawSprite(1, 0, 0, 64, 64, (i & 1) ? -1.0f : 1.0f, 1, 32, 32, 0, (i * 37) % 576, (i * 53) % 416, 0xFFFFFFFF);
        // This runs inside the timed loop, so each draw's figure carries a 200th of a present.
        if (++i % 200 == 0) Present();  // keeps the renderer's command queue as in play
    }
    ResetPlatformState();
}
BENCHMARK(BM_DrawSpriteSdl)->Arg(1)->Arg(0);

void BM_DrawRotatedSpriteSdl(benchmark::State& state) {
    Open(BackendKind::Sdl);
    int i = 0;
    for (auto _ : state) {
        DrawSprite(1, 0, 0, 64, 64, 1, 1, 32, 32, 0.3f, (i * 37) % 576, (i * 53) % 416, 0xFFFFFFFF);
        if (++i % 200 == 0) Present();
    }
    ResetPlatformState();
}
BENCHMARK(BM_DrawRotatedSpriteSdl);

void BM_DrawTextCachedSdl(benchmark::State& state) {
    Open(BackendKind::Sdl);
    // Text, colour and box stay the same, so passes after the first can reuse the cached text.
    for (auto _ : state) DrawTextLarge("スコア 123456\r\nコンボ 42", 0xFFFFFFFF, 10, 10, 300, 60);
    ResetPlatformState();
}
BENCHMARK(BM_DrawTextCachedSdl);

void BM_FrameOf200SpritesSdl(benchmark::State& state) {
    Open(BackendKind::Sdl);
    Hooks().paced = false;
    for (auto _ : state) {
        BeginScene();
        ClearBackBuffer();
        BeginSpriteBatch();
        // The index restarts with each frame, so every frame draws the same 200 places, the last
        // at 451, 147.
        for (int i = 0; i < 200; ++i) DrawSpriteAt(1, (i * 37) % 576, (i * 53) % 416, 0xFFFFFFFF);
        EndSpriteBatch();
        EndScene();
        Present();
    }
    ResetPlatformState();
}
BENCHMARK(BM_FrameOf200SpritesSdl)->Unit(benchmark::kMillisecond);

void BM_DrawSpriteRecording(benchmark::State& state) {
    Open(BackendKind::Recording);
    int i = 0;
    for (auto _ : state) {
        DrawSprite(1, 0, 0, 64, 64, 1, 1, 32, 32, 0, i % 576, 0, 0xFFFFFFFF);
        // Emptying the recording every 4096 draws bounds its memory however many passes the
        // library chooses.
        if (++i % 4096 == 0) ClearRecording();
    }
    ResetPlatformState();
}
BENCHMARK(BM_DrawSpriteRecording);

}  // namespace
