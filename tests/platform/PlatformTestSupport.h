// Test pictures written into a temporary program folder, and a clean platform layer around each test.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "runtime/Paths.h"

namespace platform_test {

using PixelFunction = std::function<uint32_t(int x, int y)>;

// An ARGB8888 surface filled pixel by pixel.
inline SDL_Surface* MakeSurface(int width, int height, const PixelFunction& pixel) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    return surface;
}

inline PixelFunction Solid(uint32_t argb) {
    return [argb](int, int) { return argb; };
}

// A temporary program folder with a cg sub-folder; the platform layer is reset before and after.
class PlatformFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlatformState();
        savedFolder_ = rt::ProgramFolder();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        folder_ = std::filesystem::temp_directory_path() / ("sidebrawl-platform-" + name);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "cg");
        rt::SetProgramFolder(folder_.string());
    }

    void TearDown() override {
        ResetPlatformState();
        rt::SetProgramFolder(savedFolder_);
        std::filesystem::remove_all(folder_);
    }

    // The game path of a picture in the cg folder.
    std::string GamePath(const std::string& name) const { return rt::ProgramFolder() + "\\cg\\" + name; }
    std::filesystem::path FilePath(const std::string& name) const { return folder_ / "cg" / name; }

    // Writes a PNG picture under the given name and loads it into a slot.
    void LoadPicture(int slot, const std::string& name, int width, int height, const PixelFunction& pixel,
                     uint32_t colorKey = 0, TextureFilter filter = TextureFilter::None) {
        SDL_Surface* surface = MakeSurface(width, height, pixel);
        ASSERT_EQ(IMG_SavePNG(surface, FilePath(name).c_str()), 0);
        SDL_FreeSurface(surface);
        ASSERT_TRUE(LoadTexture(slot, GamePath(name), colorKey, filter));
    }

    std::filesystem::path folder_;

private:
    std::string savedFolder_;
};

}  // namespace platform_test
