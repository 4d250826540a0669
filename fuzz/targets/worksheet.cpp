// libFuzzer target: the whole worksheet of a RIN over four database files carved from the input
// (support/fuzz_inputs.h).
#include <cstddef>
#include <cstdint>

#include "support/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  merlix::fuzzing::worksheetInput({data, size});
  return 0;
}
