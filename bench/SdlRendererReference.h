// For the benchmarks only: a frame's draw list drawn through SDL's software renderer, as the game drew before
// it had its own compositor (SDL_RenderCopyExF for every sprite, a second copy of each picture with alpha
// forced to 0 or 255 for the alpha-tested draws, additive blending for inverse source colour, which the
// software renderer lacks; text lines rendered once by SDL_ttf and kept as textures). It is the yardstick
// the compositor's figures stand beside.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/DX3DM.h"
#include "platform/Recording.h"

// Draws a recorded frame into a 640 by 480 surface in memory through SDL's software renderer, so
// that the same lists can be timed here and through the game's own drawing. SetPicture must fill a
// slot before Draw can show sprites from it; Draw then clears the surface and plays the sprites in
// list order, with the text lines over them. Textures, text cache, renderer and surface belong to
// the object and live until it is destroyed. The free functions after the class set up the
// platform's side and play the same lists there.
class SdlRendererReference {
public:
    SdlRendererReference() {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        if (TTF_WasInit() == 0) TTF_Init();
        // Without this font the pointer stays null and DrawText returns at once, while sprites are
        // still drawn.
        font_ = TTF_OpenFont("/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf", 17);
        if (font_ != nullptr) TTF_SetFontStyle(font_, TTF_STYLE_BOLD);
    }
    // Textures go before the renderer they belong to, because SDL frees a renderer's remaining
    // textures with it; the surface goes last, since the renderer draws into it.
    ~SdlRendererReference() {
        for (auto& slot : slots_) {
            if (slot.plain != nullptr) SDL_DestroyTexture(slot.plain);
            if (slot.alphaTested != nullptr) SDL_DestroyTexture(slot.alphaTested);
        }
        for (auto& [key, texture] : texts_) SDL_DestroyTexture(texture.first);
        if (font_ != nullptr) TTF_CloseFont(font_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    // A copy would hold the same SDL handles and destroy them a second time.
    SdlRendererReference(const SdlRendererReference&) = delete;
    SdlRendererReference& operator=(const SdlRendererReference&) = delete;

    bool Ready() const { return renderer_ != nullptr; }

    // Takes a copy of an ARGB8888 picture (colour key applied) for a slot.
    void SetPicture(int slot, SDL_Surface* picture, TextureFilter filter) {
        Slot& s = slots_[static_cast<size_t>(slot)];
        s.width = picture->w;
        s.height = picture->h;
        s.plain = SDL_CreateTextureFromSurface(renderer_, picture);
        // The alpha is changed in a duplicate, so the caller's picture stays as it was.
        SDL_Surface* tested = SDL_DuplicateSurface(picture);
        SDL_LockSurface(tested);
        for (int y = 0; y < tested->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(tested->pixels) + y * tested->pitch);
            // Any alpha but 0 becomes 255 and a clear pixel becomes 0 altogether: 0x01FF8040 turns
            // into 0xFFFF8040, 0x00FF8040 into 0. Ordinary blending then either replaces a pixel
            // or leaves it.
            for (int x = 0; x < tested->w; ++x) row[x] = (row[x] & 0xFF000000u) != 0 ? row[x] | 0xFF000000u : 0;
        }
        SDL_UnlockSurface(tested);
        s.alphaTested = SDL_CreateTextureFromSurface(renderer_, tested);
        SDL_FreeSurface(tested);
        const SDL_ScaleMode scale = filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
        SDL_SetTextureScaleMode(s.plain, scale);
        SDL_SetTextureScaleMode(s.alphaTested, scale);
    }

    void Draw(const std::vector<DrawRecord>& draws, const std::vector<TextRecord>& texts) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const DrawRecord& d : draws) DrawSprite(d);
        for (const TextRecord& t : texts) DrawText(t);
        // SDL may queue draw commands; the flush makes them reach the surface before Draw returns.
        SDL_RenderFlush(renderer_);
    }

private:
    struct Slot {
        SDL_Texture* plain = nullptr;
        SDL_Texture* alphaTested = nullptr;
        int width = 0, height = 0;
    };

    void DrawSprite(const DrawRecord& d) {
        if (d.texture < 0 || d.texture >= kTextureSlotCount) return;
        const Slot& slot = slots_[static_cast<size_t>(d.texture)];
        if (slot.plain == nullptr) return;
        SDL_Texture* texture = d.alphaBlend ? slot.plain : slot.alphaTested;
        Uint8 alpha = static_cast<Uint8>(d.colour >> 24);
        // An unblended draw is all or nothing: colour alpha 0 skips it, any other value draws it
        // opaque.
        if (!d.alphaBlend) {
            if (alpha == 0) return;
            alpha = 255;
        }
        // The source edges may come reversed or lie outside the picture, so they are sorted and
        // clamped before SDL sees them.
        const int left = std::clamp(std::min(d.srcLeft, d.srcRight), 0, slot.width);
        const int right = std::clamp(std::max(d.srcLeft, d.srcRight), 0, slot.width);
        const int top = std::clamp(std::min(d.srcTop, d.srcBottom), 0, slot.height);
        const int bottom = std::clamp(std::max(d.srcTop, d.srcBottom), 0, slot.height);
        if (left >= right || top >= bottom) return;
        const SDL_Rect source{left, top, right - left, bottom - top};
        // Measured from the unclamped source edge, so a clipped sprite keeps its place. With
        // srcLeft -10, srcRight 30, a 64 wide picture, scaleX 2 and destX 100, left is 0 and right
        // 30, x0 is 20 and x1 60, and the sprite covers 120 to 160.
        const double x0 = (left - d.srcLeft) * static_cast<double>(d.scaleX);
        const double x1 = (right - d.srcLeft) * static_cast<double>(d.scaleX);
        const double y0 = (top - d.srcTop) * static_cast<double>(d.scaleY);
        const double y1 = (bottom - d.srcTop) * static_cast<double>(d.scaleY);
        const SDL_FRect dest{static_cast<float>(std::min(x0, x1) + d.destX), static_cast<float>(std::min(y0, y1) + d.destY),
                             static_cast<float>(std::abs(x1 - x0)), static_cast<float>(std::abs(y1 - y0))};
        // A negative scale puts the sprite on the other side of destX; the rectangle above keeps a
        // positive size, so the mirroring has to come from the flip flags.
        const int flip = (d.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) | (d.scaleY < 0 ? SDL_FLIP_VERTICAL : 0);
        const bool normal = !d.alphaBlend || d.destBlend == DestBlend::InvSrcAlpha;
        // Blend mode and the colour and alpha factors stay with the texture, which other draws
        // share, so each draw sets them all again.
        SDL_SetTextureBlendMode(texture, normal ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
        SDL_SetTextureColorMod(texture, static_cast<Uint8>(d.colour >> 16), static_cast<Uint8>(d.colour >> 8),
                               static_cast<Uint8>(d.colour));
        SDL_SetTextureAlphaMod(texture, alpha);
        if (d.rotation == 0 && flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(renderer_, texture, &source, &dest);
            return;
        }
        // SDL counts the centre from the rectangle's corner, the draw list from destX and destY.
        // With destX 100, a corner at 120 and centreX 32, SDL gets 12.
        const SDL_FPoint centre{static_cast<float>(d.centreX + d.destX - dest.x),
                                static_cast<float>(d.centreY + d.destY - dest.y)};
        const double degrees = static_cast<double>(d.rotation) * 180.0 / std::numbers::pi;
        SDL_RenderCopyExF(renderer_, texture, &source, &dest, degrees, &centre, static_cast<SDL_RendererFlip>(flip));
    }

    void DrawText(const TextRecord& t) {
        if (font_ == nullptr || t.text.empty()) return;
        // The key leaves the alpha out, so a line that fades keeps one texture and only its alpha
        // factor changes below.
        const auto key = std::make_pair(t.text, t.colour & 0xFFFFFFu);
        auto it = texts_.find(key);
        if (it == texts_.end()) {
            const SDL_Color colour{static_cast<Uint8>(t.colour >> 16), static_cast<Uint8>(t.colour >> 8),
                                   static_cast<Uint8>(t.colour), 255};
            SDL_Surface* line = TTF_RenderUTF8_Blended(font_, t.text.c_str(), colour);
            if (line == nullptr) return;
            it = texts_.emplace(key, std::make_pair(SDL_CreateTextureFromSurface(renderer_, line), SDL_Rect{0, 0, line->w, line->h}))
                     .first;
            SDL_FreeSurface(line);
        }
        const SDL_Rect clip{t.left, t.top, t.right - t.left, t.bottom - t.top};
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetTextureAlphaMod(it->second.first, static_cast<Uint8>(t.colour >> 24));
        const SDL_Rect dest{t.left, t.top, it->second.second.w, it->second.second.h};
        SDL_RenderCopy(renderer_, it->second.first, nullptr, &dest);
        // The clip would otherwise stay on the renderer and cut the next frame's sprites to this
        // text's box.
        SDL_RenderSetClipRect(renderer_, nullptr);
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    TTF_Font* font_ = nullptr;
    std::array<Slot, kTextureSlotCount> slots_{};
    std::map<std::pair<std::string, uint32_t>, std::pair<SDL_Texture*, SDL_Rect>> texts_;
};

// The SDL backend headless (offscreen video, dummy audio), unpaced, its compositor on the given bands.
inline void OpenCompositorHeadless(int bands) {
    // SDL reads both variables when its video and audio start, so they are set before the backend
    // is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SelectBackend(BackendKind::Sdl);
    Hooks().paced = false;
    InitDirect3D();
    SetDrawBands(bands);
}

// The same draw list through the game's own drawing (the selected backend), finished by a present.
inline void DrawThroughPlatform(const std::vector<DrawRecord>& draws, const std::vector<TextRecord>& texts) {
    ClearBackBuffer();
    BeginSpriteBatch();
    for (const DrawRecord& d : draws) {
        // Blending is platform state and not an argument of DrawSprite, so it is set ahead of each
        // sprite.
        SetAlphaBlendEnable(d.alphaBlend);
        SetDestBlend(d.destBlend);
        DrawSprite(d.texture, d.srcLeft, d.srcTop, d.srcRight, d.srcBottom, d.scaleX, d.scaleY, d.centreX, d.centreY,
                   d.rotation, d.destX, d.destY, d.colour);
    }
    for (const TextRecord& t : texts) {
        if (t.centred) {
            DrawTextLargeCentred(t.text, t.colour, t.left, t.top, t.right, t.bottom);
        } else {
            DrawTextLarge(t.text, t.colour, t.left, t.top, t.right, t.bottom);
        }
    }
    EndSpriteBatch();
    Present();
}
