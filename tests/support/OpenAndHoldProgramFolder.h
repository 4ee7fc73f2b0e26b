// Test support: the program folder opened by its path and held open, as the start-up holds it when it locks
// it, for tests that write there without the start-up.
#pragma once
#include <system_error>

#include "runtime/Folder.h"
#include "runtime/Paths.h"

namespace support {

inline void OpenAndHoldProgramFolder() {
    std::error_code error;
    rt::HoldProgramFolder(rt::Folder::Open(rt::ProgramFolder(), error));
}

}  // namespace support
