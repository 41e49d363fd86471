// The failure path of the debug checks; compiled only where they are on.
#include "base/check.h"

#if QUARM_DEBUG_CHECKS

#include <cstdio>
#include <cstdlib>

namespace quarm::check_detail {

void fail(const char* container, const char* what) {
  std::fprintf(stderr, "quarm engine: %s: %s\n", container, what);
  std::abort();
}

void fail_index(const char* container, std::size_t index, std::size_t size) {
  std::fprintf(stderr, "quarm engine: %s: index %zu out of range (size %zu)\n", container, index,
               size);
  std::abort();
}

}  // namespace quarm::check_detail

#endif
