// libFuzzer target: packed dates as text and typed dates packed (support/fuzz_inputs.h).
#include <cstddef>
#include <cstdint>

#include "support/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  merlix::fuzzing::datesInput({data, size});
  return 0;
}
