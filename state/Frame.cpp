// The screen frame contract every screen runs through, the frame clocks, the window's events and the end of
// the program.
#include "state/Frame.h"

#include <cstdio>

#include "platform/DX3DM.h"

double frameClock = 0;
double halfFrameClock = 0;
int16_t cursorFrame = 0;

rt::Hook<void()> shutDownAndCleanUpHook{"ShutDownAndCleanUp"};
rt::Hook<void()> formUnloadHook{"Form_Unload"};

void ShutDownAndEnd(int status) {
    shutDownAndCleanUpHook();
    rt::End(status);
}

void EndAfterTrappedFailure(const char* what) {
    std::fprintf(stderr, "sidebrawl: run-time failure: %s\n", what);
    ShutDownAndEnd(kExitTrappedFailure);
}

void DoEvents() {
    if (ProcessWindowEvents()) formUnloadHook();
}

void AdvanceFrameClocks() {
    frameClock += 1;
    if (frameClock >= 256) frameClock = 0;
    halfFrameClock += 0.5;
    if (halfFrameClock >= 256) halfFrameClock = 0;
}

void AdvanceCursorFrame() {
    cursorFrame = static_cast<int16_t>(cursorFrame + 1);
    if (cursorFrame > 15) cursorFrame = 0;
}

namespace {
// Begin the scene, clear, sprite batch, the content, end, present; a run-time failure inside is trapped.
template <typename Content>
void RunTrappedFrame(Content&& content) {
    RunTrapped([&content] {
        BeginScene();
        ClearBackBuffer();
        BeginSpriteBatch();
        content();
        EndSpriteBatch();
        EndScene();
        Present();
    });
}
}  // namespace

void RunScreenFrameWithOwnClocks(void (*content)()) { RunTrappedFrame(content); }

void RunScreenFrame(void (*content)()) {
    RunTrappedFrame([content] {
        content();
        AdvanceFrameClocks();
        AdvanceCursorFrame();
    });
}
