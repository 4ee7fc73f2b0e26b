// The main form: start-up, the main loop and its screen dispatch, the one shut-down path.
#include "shell/FormQV.h"

#include "platform/DX3DM.h"
#include "runtime/Failure.h"

int16_t screenMode = 0;
int16_t gameSubState = 0;
double frameClock = 0;
double halfFrameClock = 0;
int16_t cursorFrame = 0;

void ResetFormState() {
    screenMode = 0;
    gameSubState = 0;
    frameClock = 0;
    halfFrameClock = 0;
    cursorFrame = 0;
}

int RunProgram() {
    try {
        Form_Load();
    } catch (const rt::EndProgram& end) {
        return end.status;
    }
    return 0;
}

void Form_Load() {
    InitDirect3D();
    ShowMouseCursor(false);
    Shoki();
    RunMainLoop();
}

void Form_Unload() { ShutDownAndEnd(0); }
void Form_GotFocus() {}
void Shoki() { screenMode = 2; }
void PlayerSel() {}

void RunMainLoop() {
    DoEvents();
    for (;;) {
        DoEvents();
    }
}

void ShutDownAndCleanUp() {
    ShowMouseCursor(true);
    ReleaseDevices();
}

void ShutDownAndEnd(int status) {
    ShutDownAndCleanUp();
    rt::End(status);
}

void DoEvents() {
    if (ProcessWindowEvents()) Form_Unload();
}

void RunScreenFrame(void (*content)()) {
    try {
        BeginScene();
        ClearBackBuffer();
        BeginSpriteBatch();
        content();
        frameClock += 1;
        if (frameClock >= 256) frameClock = 0;
        halfFrameClock += 0.5;
        if (halfFrameClock >= 256) halfFrameClock = 0;
        cursorFrame += 1;
        if (cursorFrame > 15) cursorFrame = 0;
        EndSpriteBatch();
        EndScene();
        Present();
    } catch (const rt::RuntimeFailure&) {
        ShutDownAndEnd(0);
    }
}
