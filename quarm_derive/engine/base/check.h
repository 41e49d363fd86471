// QUARM_DCHECK: the debug checks of the building blocks (an index past the
// size, `back` of an empty Vec, an empty Optional read, a OneOf read as an
// alternative it does not hold, a moved-from Box read). A failing check
// prints which container and what went wrong, then aborts.
//
// Checks are on where QUARM_DEBUG_CHECKS is 1 (CMake sets it for debug and
// fuzz builds) and compile to nothing otherwise: the build script of
// quarm_derive leaves it unset, so the shipped engine pays nothing.
//
//   QUARM_DCHECK(!empty(), "Vec", "back() of an empty Vec");
//   QUARM_DCHECK_INDEX(i, size(), "Vec");
#pragma once

#include <cstddef>

#ifndef QUARM_DEBUG_CHECKS
#define QUARM_DEBUG_CHECKS 0
#endif

namespace quarm::check_detail {

// Each prints "quarm engine: <container>: ..." to stderr and aborts.
[[noreturn]] void fail(const char* container, const char* what);
[[noreturn]] void fail_index(const char* container, std::size_t index, std::size_t size);

}  // namespace quarm::check_detail

#if QUARM_DEBUG_CHECKS
#define QUARM_DCHECK(condition, container, what) \
  ((condition) ? void(0) : ::quarm::check_detail::fail(container, what))
#define QUARM_DCHECK_INDEX(index, size, container) \
  ((index) < (size) ? void(0) : ::quarm::check_detail::fail_index(container, index, size))
#else
#define QUARM_DCHECK(condition, container, what) void(0)
#define QUARM_DCHECK_INDEX(index, size, container) void(0)
#endif
