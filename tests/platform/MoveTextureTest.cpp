// Moving a texture between slots: the picture changes hands, the source is left empty, nothing is freed twice.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "runtime/Failure.h"
#include "support/CaseNames.h"

namespace {

using platform_test::Solid;

struct BackendCase {
    const char* name;
    BackendKind kind;
};
void PrintTo(const BackendCase& b, std::ostream* os) { *os << b.name; }

constexpr BackendCase kRecording{"Recording", BackendKind::Recording};
constexpr BackendCase kSdl{"Sdl", BackendKind::Sdl};

class MoveTexture : public platform_test::PlatformFolderTest, public ::testing::WithParamInterface<BackendCase> {
protected:
    void SetUp() override {
        PlatformFolderTest::SetUp();
        SelectBackend(GetParam().kind);
        InitDirect3D();
    }
};
// The moves seen in drawn pixels, run on the backends that draw them.
using MoveTextureDrawn = MoveTexture;

TEST_P(MoveTexture, ThePictureChangesSlotsAndTheDestinationsOldPictureIsReleased) {
    LoadPicture(40, "a.qnn", 16, 8, Solid(0xFFFF0000));
    LoadPicture(41, "b.qnn", 32, 4, Solid(0xFF00FF00));
    ::MoveTexture(41, 40);
    EXPECT_FALSE(TextureLoaded(41));
    ASSERT_TRUE(TextureLoaded(40));
    EXPECT_EQ(TextureWidth(40), 32);
    EXPECT_EQ(TextureHeight(40), 4);

    // A rotation through three slots, as the portrait carousel does it.
    LoadPicture(42, "c.qnn", 8, 8, Solid(0xFF0000FF));
    ::MoveTexture(40, 41);
    ::MoveTexture(42, 40);
    EXPECT_EQ(TextureWidth(41), 32);
    EXPECT_EQ(TextureWidth(40), 8);
    EXPECT_FALSE(TextureLoaded(42));

    // Onto itself, from an empty slot, and out of range.
    ::MoveTexture(40, 40);
    EXPECT_EQ(TextureWidth(40), 8);
    ::MoveTexture(42, 41);
    EXPECT_FALSE(TextureLoaded(41));
    EXPECT_THROW(::MoveTexture(40, 201), rt::RuntimeFailure);
    EXPECT_THROW(::MoveTexture(-1, 40), rt::RuntimeFailure);

    // Releasing both slots and the device afterwards frees each picture once (the sanitizer build checks).
    ReleaseTexture(40);
    ReleaseDevices();
}

TEST_P(MoveTextureDrawn, AMovedPictureIsDrawnFromItsNewSlot) {
    LoadPicture(42, "red.qnn", 16, 16, Solid(0xFFFF0000));
    ::MoveTexture(42, 41);
    BeginScene();
    ClearBackBuffer();
    BeginSpriteBatch();
    DrawSpriteAt(42, 0, 0, 0xFFFFFFFF);
    DrawSpriteAt(41, 100, 100, 0xFFFFFFFF);
    EndSpriteBatch();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadBackBufferPixels(pixels));
    EXPECT_EQ(pixels[5 * 640 + 5] & 0xFFFFFF, 0u);
    EXPECT_EQ(pixels[105 * 640 + 105] & 0xFFFFFF, 0xFF0000u);
}

INSTANTIATE_TEST_SUITE_P(Backends, MoveTexture, ::testing::Values(kRecording, kSdl), support::NamedByField());
INSTANTIATE_TEST_SUITE_P(Backends, MoveTextureDrawn, ::testing::Values(kSdl), support::NamedByField());

}  // namespace
