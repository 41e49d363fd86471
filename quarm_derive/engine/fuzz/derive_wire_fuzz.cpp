// Fuzz target for the C ABI: any bytes as an input buffer, for both derives
// and an unknown kind, give output or a clean failure status (see checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (quarm::fuzz::Failure failure = quarm::fuzz::check_wire(std::span(data, size))) {
    std::fprintf(stderr, "derive_wire_fuzz: %s\n", failure->c_str());
    std::abort();
  }
  return 0;
}
