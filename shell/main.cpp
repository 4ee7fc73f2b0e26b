// The program's entry: runs the main form's start-up and returns the status the game ended with.
#include "platform/Backend.h"
#include "runtime/Failure.h"
#include "runtime/Paths.h"
#include "shell/FormQV.h"

int main() {
    rt::InitProgramFolder();
    SelectBackend(BackendKind::Sdl);
    return RunProgram();
}
