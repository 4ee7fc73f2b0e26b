// Arrays that keep their documented bounds and check every index.
#include "runtime/Arrays.h"

namespace rt {

void FailIndex(long index, long lo, long hi) {
    Fail("subscript out of range: " + std::to_string(index) + " not in " + std::to_string(lo) + ".." +
         std::to_string(hi));
}

}  // namespace rt
