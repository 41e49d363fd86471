// Tracked: a test element type that counts its live instances, for the
// tests of the building blocks.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace quarm::testing {

// Counts live instances, so a leak or a double destruction shows as a
// wrong count; copies throw once `copies_left` reaches zero.
struct Tracked {
  static inline int live = 0;
  static inline int copies_left = -1;  // negative: never throw

  explicit Tracked(std::string v) : value(std::move(v)) { ++live; }
  Tracked(const Tracked& other) : value(other.value) {
    if (copies_left == 0) throw std::runtime_error("copy failed");
    if (copies_left > 0) --copies_left;
    ++live;
  }
  Tracked(Tracked&& other) noexcept : value(std::move(other.value)) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  Tracked& operator=(Tracked&&) noexcept = default;
  ~Tracked() { --live; }

  // Long enough that the text is on the heap, so a lost or doubled
  // element is also a sanitizer error.
  std::string value;
  friend bool operator==(const Tracked&, const Tracked&) = default;
};

}  // namespace quarm::testing
