// libFuzzer target: look-ups in a name tree (support/fuzz_inputs.h).
#include <cstddef>
#include <cstdint>

#include "support/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  merlix::fuzzing::namesInput({data, size});
  return 0;
}
