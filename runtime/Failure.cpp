// Run-time failures and the signal that ends the program.
#include "runtime/Failure.h"

#include <new>

namespace rt {

const char* FailureText(const std::exception& failure) {
    return dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ? "out of memory" : failure.what();
}

void Fail(const std::string& what) { throw RuntimeFailure(what); }

void End(int status) { throw EndProgram{status}; }

}  // namespace rt
