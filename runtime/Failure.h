// Run-time failures and the signal that ends the program.
#pragma once
#include <stdexcept>
#include <string>

namespace rt {

// A failure the original's runtime would have raised (index out of range, overflow, type mismatch,
// a missing file, a failed device call). Screen frames trap it and end through the shut-down path.
struct RuntimeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown to end the program: it unwinds to main, which returns its status. Nothing inside the game
// calls exit, so a whole start-up and shut-down can run inside a test.
struct EndProgram {
    int status = 0;
};

// What a report says of a failure: the library's own exceptions end the game as its run-time failures do,
// an allocation that failed (the memory is exhausted) above all.
const char* FailureText(const std::exception& failure);

[[noreturn]] void Fail(const std::string& what);
[[noreturn]] void End(int status = 0);

}  // namespace rt
