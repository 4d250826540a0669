// Pages made present keep what they hold, whatever the stretch: part pages at either end, less
// than a page, nothing at all.
#include "platform/present_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>

namespace merlix {
namespace {

struct Stretch {
  std::size_t from;
  std::size_t length;
};

class PresentPages : public ::testing::TestWithParam<Stretch> {};

TEST_P(PresentPages, KeepWhatTheyHold) {
  constexpr std::size_t kBytes = 5 * 4096;
  struct AlignedFree {
    void operator()(unsigned char* bytes) const { ::operator delete[](bytes, std::align_val_t{4096}); }
  };
  const std::unique_ptr<unsigned char[], AlignedFree> bytes(
      static_cast<unsigned char*>(::operator new[](kBytes, std::align_val_t{4096})));
  for (std::size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  makePagesPresent(bytes.get() + GetParam().from, GetParam().length);
  for (std::size_t i = 0; i < kBytes; ++i) ASSERT_EQ(bytes[i], static_cast<unsigned char>(i * 7 + 3)) << i;
  bytes[GetParam().from] = 1;  // still writable
  EXPECT_EQ(bytes[GetParam().from], 1);
}

INSTANTIATE_TEST_SUITE_P(Stretches, PresentPages,
                         ::testing::Values(Stretch{0, 5 * 4096}, Stretch{100, 3 * 4096 + 5}, Stretch{4096, 4096},
                                           Stretch{10, 20}, Stretch{4000, 200}, Stretch{0, 0}));

}  // namespace
}  // namespace merlix
