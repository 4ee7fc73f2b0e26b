// The recording backend: remembers every draw, text and message; pictures are kept as surfaces only.
#include <SDL.h>

#include <array>

#include "platform/BackendInterface.h"
#include "platform/Recording.h"

namespace {

Recording recording;
bool closeRequested = false;
bool soundDevice = true;

class RecordingBackendImpl final : public platform::GraphicsBackend {
public:
    void OpenDevice() override {}
    void CloseDevice() override {}

    void Reset() override {
        for (int slot = 0; slot < kTextureSlotCount; ++slot) ReleasePicture(slot);
        recording = Recording{};
        closeRequested = false;
        soundDevice = true;
    }

    bool StorePicture(int slot, SDL_Surface* picture, TextureFilter) override {
        ReleasePicture(slot);
        pictures_[static_cast<size_t>(slot)] = picture;
        return true;
    }

    void ReleasePicture(int slot) override {
        SDL_Surface*& picture = pictures_[static_cast<size_t>(slot)];
        SDL_FreeSurface(picture);
        picture = nullptr;
    }

    void MovePicture(int from, int to) override {
        ReleasePicture(to);
        pictures_[static_cast<size_t>(to)] = pictures_[static_cast<size_t>(from)];
        pictures_[static_cast<size_t>(from)] = nullptr;
    }

    void DrawSprite(const DrawRecord& draw) override { recording.draws.push_back(draw); }
    void DrawText(const TextRecord& text) override { recording.texts.push_back(text); }
    void Clear() override { ++recording.clears; }
    void Present() override { ++recording.presents; }
    bool ReadBackBuffer(std::vector<uint32_t>&) override { return false; }

    bool PollWindowEvents(platform::KeyTable&) override {
        const bool close = closeRequested;
        closeRequested = false;
        return close;
    }

    void ShowCursor(bool) override {}

    void ShowMessageBox(std::string_view title, std::string_view text, MessageKind kind) override {
        recording.messages.push_back(MessageRecord{std::string(title), std::string(text), kind});
    }

private:
    std::array<SDL_Surface*, kTextureSlotCount> pictures_{};
};

}  // namespace

namespace platform {
GraphicsBackend& RecordingBackend() {
    static RecordingBackendImpl backend;
    return backend;
}
}  // namespace platform

Recording& Recorded() { return recording; }
void ClearRecording() { recording = Recording{}; }
void RequestRecordedWindowClose() { closeRequested = true; }
void SetRecordedSoundDevice(bool present) { soundDevice = present; }
bool RecordedSoundDevice() { return soundDevice; }
