// libFuzzer target: MERLIX.CFG loaded, saved and loaded again (support/fuzz_inputs.h).
#include <cstddef>
#include <cstdint>

#include "support/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  merlix::fuzzing::configurationInput({data, size});
  return 0;
}
