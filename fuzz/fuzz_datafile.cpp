// Arbitrary bytes through the data-file reader with a mix of typed reads until the end or a failure.
// The first bytes choose the reads; the end test must agree with what a read then does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/DataFile.h"
#include "runtime/Failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t opCount = size < 8 ? size : 8;
    const uint8_t* ops = data;
    rt::DataFileReader in;
    in.SetBytes(std::string_view(reinterpret_cast<const char*>(data + opCount), size - opCount));
    for (size_t step = 0;; ++step) {
        if (in.AtEnd()) {
            // Nothing is left: any read is past the end.
            try {
                in.ReadText();
            } catch (const rt::RuntimeFailure&) {
                return 0;
            }
            __builtin_trap();
        }
        const uint8_t op = opCount == 0 ? 0 : ops[step % opCount] % 5;
        try {
            switch (op) {
                case 0: in.ReadText(); break;
                case 1: in.ReadInt16(); break;
                case 2: in.ReadInt32(); break;
                case 3: in.ReadDouble(); break;
                default: in.ReadSingle(); break;
            }
        } catch (const rt::RuntimeFailure&) {
            if (op == 0) __builtin_trap();  // an item was left, so a text read cannot fail
            return 0;
        }
    }
}
