// Run-time failures and the signal that ends the program.
#include "runtime/Failure.h"

namespace rt {

void Fail(const std::string& what) { throw RuntimeFailure(what); }

void End(int status) { throw EndProgram{status}; }

}  // namespace rt
