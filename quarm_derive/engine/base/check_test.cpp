// Planted faults that the debug checks must stop: each aborts with a message
// naming the container, where an unchecked build would read past the data.
#include "base/check.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/box.h"
#include "base/one_of.h"
#include "base/optional.h"
#include "base/vec.h"

namespace quarm {
namespace {

struct Fault {
  const char* name;
  void (*plant)();
  const char* message;  // a regular expression for the output
};

// Inside the capacity, so without the check the read finds stale memory
// rather than a sanitizer's red zone.
void index_past_the_size() {
  Vec<int> v{1, 2, 3, 4};
  v.reserve(8);
  volatile int read = v[4];
  (void)read;
}
void const_index_past_the_size() {
  const Vec<std::string> v(2);
  (void)v[7].size();
}
void back_of_empty() {
  Vec<int> v;
  (void)v.back();
}
void front_of_empty() {
  const Vec<int> v;
  (void)v.front();
}
void pop_back_of_empty() {
  Vec<std::string> v;
  v.pop_back();
}
void read_empty_optional() {
  Optional<std::string> o;
  (void)o->size();
}
void deref_empty_optional() {
  const Optional<int> o;
  (void)*o;
}
void read_wrong_alternative() {
  OneOf<int, std::string> v = 5;
  (void)v.as<std::string>()->size();
}
void read_moved_from_box() {
  Box<std::string> b(std::string("text"));
  Box<std::string> taken = std::move(b);
  (void)b->size();  // NOLINT: the fault planted
}
void copy_moved_from_box() {
  Box<int> b(1);
  Box<int> taken = std::move(b);
  Box<int> copy = b;  // NOLINT: the fault planted
}

TEST(DebugCheck, EveryPlantedFaultAbortsNamingTheContainer) {
  if (!QUARM_DEBUG_CHECKS) GTEST_SKIP() << "debug checks are off in this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Fault faults[] = {
      {"index past the size", index_past_the_size,
       "quarm engine: Vec: index 4 out of range \\(size 4\\)"},
      {"const index past the size", const_index_past_the_size,
       "quarm engine: Vec: index 7 out of range \\(size 2\\)"},
      {"back of empty", back_of_empty, "quarm engine: Vec: back\\(\\) of an empty Vec"},
      {"front of empty", front_of_empty, "quarm engine: Vec: front\\(\\) of an empty Vec"},
      {"pop_back of empty", pop_back_of_empty, "quarm engine: Vec: pop_back\\(\\) of an empty Vec"},
      {"-> of empty Optional", read_empty_optional,
       "quarm engine: Optional: read of an empty Optional"},
      {"* of empty Optional", deref_empty_optional,
       "quarm engine: Optional: read of an empty Optional"},
      {"wrong alternative", read_wrong_alternative,
       "quarm engine: OneOf: read as an alternative it does not hold"},
      {"moved-from Box read", read_moved_from_box, "quarm engine: Box: read of a moved-from Box"},
      {"moved-from Box copied", copy_moved_from_box, "quarm engine: Box: read of a moved-from Box"},
  };
  for (const Fault& fault : faults) {
    EXPECT_DEATH(fault.plant(), fault.message) << fault.name;
  }
}

// The checks cost nothing on the paths that are right.
TEST(DebugCheck, InRangeAccessesPass) {
  Vec<int> v{1, 2};
  EXPECT_EQ(v[1] + v.front() + v.back(), 5);
  v.pop_back();
  Optional<int> o = 3;
  OneOf<int, std::string> one = std::string("s");
  Box<int> b(4);
  EXPECT_EQ(*o + static_cast<int>(one.as<std::string>()->size()) + *b, 8);
}

}  // namespace
}  // namespace quarm
