// libFuzzer target: a RIN list file, whole and in pieces, and a --rin argument (support/fuzz_inputs.h).
#include <cstddef>
#include <cstdint>

#include "support/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  merlix::fuzzing::rinListInput({data, size});
  return 0;
}
