// libFuzzer target: the Soundex code of a surname (support/fuzz_inputs.h).
#include <cstddef>
#include <cstdint>

#include "support/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  merlix::fuzzing::soundexInput({data, size});
  return 0;
}
