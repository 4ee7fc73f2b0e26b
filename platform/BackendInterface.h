// The narrow interface behind the platform layer: the SDL backend and the recording backend implement it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DX3DM.h"
#include "platform/Recording.h"

struct SDL_Surface;

namespace platform {

constexpr int kBackBufferWidth = 640;
constexpr int kBackBufferHeight = 480;

using KeyTable = std::array<bool, 256>;

class GraphicsBackend {
public:
    virtual ~GraphicsBackend() = default;

    // Opens the device (window, renderer, font). Ends the program when no renderer can be made.
    virtual void OpenDevice() = 0;
    // Closes the device; pictures the backend still holds for it are released with it.
    virtual void CloseDevice() = 0;
    // Back to start-up values (after CloseDevice and with every picture released).
    virtual void Reset() = 0;

    // Takes ownership of a picture (ARGB8888, colour key applied) for a slot 0..200, replacing what the
    // slot held. False when the backend cannot use it: the picture is freed and the slot keeps what it held.
    virtual bool StorePicture(int slot, SDL_Surface* picture, TextureFilter filter) = 0;
    virtual void ReleasePicture(int slot) = 0;
    // Hands the picture of one slot to another (the destination is empty, the source becomes empty).
    virtual void MovePicture(int from, int to) = 0;

    // One sprite with its converted arguments and the blend state; the slot may be empty or invalid.
    virtual void DrawSprite(const DrawRecord& draw) = 0;
    virtual void DrawText(const TextRecord& text) = 0;
    virtual void Clear() = 0;
    virtual void Present() = 0;
    virtual bool ReadBackBuffer(std::vector<uint32_t>& pixels) = 0;

    // Handles the pending window events and copies the keyboard into keys; true when a close was asked.
    virtual bool PollWindowEvents(KeyTable& keys) = 0;
    virtual void ShowCursor(bool shown) = 0;
    virtual void ShowMessageBox(std::string_view title, std::string_view text, MessageKind kind) = 0;
};

GraphicsBackend& SdlBackend();
GraphicsBackend& RecordingBackend();

// Decodes a picture from its bytes by content (JPEG, PNG, BMP, TGA, whatever the name's ending says),
// converts it to ARGB8888 and turns every pixel equal to colorKey into 0x00000000. Null when unreadable.
// Pictures whose header claims more than the game's largest picture, or PNG pictures with a chunk claiming
// more data than the file holds (see PngChunksFit), are refused before decoding.
SDL_Surface* DecodePicture(std::string_view bytes, uint32_t colorKey);

// Whether every chunk of a PNG stream (after its 8-byte signature) has the data its length claims, up to
// the end chunk. A file that ends inside a chunk's length and type, or inside its check, claims nothing
// more; the decoder meets that end at once. A claim past the end would have it wait on bytes never coming.
bool PngChunksFit(std::string_view png);

}  // namespace platform
