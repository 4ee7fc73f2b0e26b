// The conversation windows typing a long text: one frame with a confirm key held (a character every frame)
// over a text of 1 KiB and of 50 MiB. The two figures are alike: the typewriter counts its text once a
// step and takes each character where the last one ended, never walking the text from its start.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Backend.h"
#include "platform/Recording.h"
#include "screens/KAIWA.h"
#include "screens/Window.h"
#include "shell/FormQV.h"

static void BM_TypewriterFrame(benchmark::State& state) {
    SelectBackend(BackendKind::Recording);
    ResetKaiwaState();
    ResetWindowState();
    gameSubState = 0;
    std::string text;  // the window empties every ten characters, so what it shows stays short
    const auto bytes = static_cast<size_t>(state.range(0));
    text.reserve(bytes);
    while (text.size() < bytes) text += "Pabcdfghij";
    DialogueWindow& window = dialogueWindows(1);
    window.active = 1;
    window.text = std::move(text);
    currentDialogueWindow = 1;
    conversationActive = 1;
    for (auto _ : state) {
        ClearRecording();
        typeTick = 10;  // what a held confirm key does
        UpdateConversationWindows();
        // At its end, or before the character count outgrows its 16 bits, the text starts over as a new
        // step would start it.
        if (typingFinished != 0 || typedCharCount == 30000) {
            typedCharCount = 0;
            typingFinished = 0;
        }
        benchmark::DoNotOptimize(window.shownText.data());
    }
    ResetKaiwaState();
}
BENCHMARK(BM_TypewriterFrame)->Arg(1 << 10)->Arg(50 << 20)->Unit(benchmark::kMicrosecond);
