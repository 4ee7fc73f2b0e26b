// The recording backend: remembers every draw, text and message; pictures are kept as surfaces only.
#include <SDL.h>

#include <array>

#include "platform/BackendInterface.h"
#include "platform/Recording.h"

namespace {

// These four variables sit outside the class so that the backend and the free functions at the end
// share them; Reset puts each back to the value it starts with here.
Recording recording;
bool closeRequested = false;
bool soundDevice = true;
void (*deviceOpening)() = nullptr;

class RecordingBackendImpl final : public platform::GraphicsBackend {
public:
    void OpenDevice() override {
        if (deviceOpening != nullptr) deviceOpening();
    }
    void CloseDevice() override {}

    void Reset() override {
        for (int slot = 0; slot < kTextureSlotCount; ++slot) ReleasePicture(slot);
        recording = Recording{};
        closeRequested = false;
        soundDevice = true;
        deviceOpening = nullptr;
    }

    // The slot takes ownership of the surface and frees it on release. What it held is freed
    // first, so the picture passed in must not be the one already in the slot.
    bool StorePicture(int slot, SDL_Surface* picture, TextureFilter filter) override {
        ReleasePicture(slot);
        pictures_[static_cast<size_t>(slot)] = picture;
        filters_[static_cast<size_t>(slot)] = filter;
        return true;
    }

    void ReleasePicture(int slot) override {
        // A reference to the array entry, so that nulling it empties the slot itself and a second
        // release frees nothing twice; SDL_FreeSurface accepts null.
        SDL_Surface*& picture = pictures_[static_cast<size_t>(slot)];
        SDL_FreeSurface(picture);
        picture = nullptr;
    }

    // Ownership moves with the pointer, and the source is nulled so that only one slot frees the
    // surface. The two slots must differ: with from equal to to, the picture would be freed and
    // the slot left empty.
    void MovePicture(int from, int to) override {
        ReleasePicture(to);
        pictures_[static_cast<size_t>(to)] = pictures_[static_cast<size_t>(from)];
        filters_[static_cast<size_t>(to)] = filters_[static_cast<size_t>(from)];
        pictures_[static_cast<size_t>(from)] = nullptr;
    }

    void DrawSprite(const DrawRecord& draw) override { recording.draws.push_back(draw); }
    void DrawText(const TextRecord& text) override { recording.texts.push_back(text); }
    void Clear() override { ++recording.clears; }
    void Present() override { ++recording.presents; }
    bool ReadBackBuffer(std::vector<uint32_t>&) override { return false; }

    bool PollWindowEvents(platform::KeyTable&) override {
        // Reading the request also clears it, so one request reports one close; the key table is
        // left as it came.
        const bool close = closeRequested;
        closeRequested = false;
        return close;
    }

    void ShowCursor(bool) override {}

    void ShowMessageBox(std::string_view title, std::string_view text, MessageKind kind) override {
        recording.messages.push_back(MessageRecord{std::string(title), std::string(text), kind});
    }

    SDL_Surface* Picture(int slot, TextureFilter* filter) const {
        if (slot < 0 || slot >= kTextureSlotCount) return nullptr;
        // An empty slot still reports a filter, possibly that of an earlier picture; a slot out of
        // range leaves the caller's variable untouched.
        if (filter != nullptr) *filter = filters_[static_cast<size_t>(slot)];
        return pictures_[static_cast<size_t>(slot)];
    }

private:
    std::array<SDL_Surface*, kTextureSlotCount> pictures_{};
    std::array<TextureFilter, kTextureSlotCount> filters_{};
};

RecordingBackendImpl& Backend() {
    static RecordingBackendImpl backend;
    return backend;
}

}  // namespace

namespace platform {
GraphicsBackend& RecordingBackend() { return Backend(); }
}  // namespace platform

Recording& Recorded() { return recording; }
// Assigned in place, so references from Recorded() stay valid; stored pictures and the other
// settings remain, unlike after Reset.
void ClearRecording() { recording = Recording{}; }
void RequestRecordedWindowClose() { closeRequested = true; }
SDL_Surface* RecordedPicture(int slot, TextureFilter* filter) { return Backend().Picture(slot, filter); }
void SetRecordedSoundDevice(bool present) { soundDevice = present; }
bool RecordedSoundDevice() { return soundDevice; }
void SetRecordedDeviceOpening(void (*opening)()) { deviceOpening = opening; }
