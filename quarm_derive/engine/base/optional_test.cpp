#include "base/optional.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "testing/tracked.h"

namespace quarm {
namespace {

using testing::Tracked;

class OptionalTest : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::live = 0, Tracked::copies_left = -1; }
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "leaked or doubly destroyed"; }
};

Tracked heap(const char* text) {
  return Tracked(std::string(text) + " (heap-allocated text)");
}

TEST_F(OptionalTest, HoldsAValueOrNothingAndDestroysWhatItHeld) {
  Optional<Tracked> o;
  EXPECT_FALSE(o);
  EXPECT_EQ(o, kNone);
  o = heap("a");
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(o->value, heap("a").value);
  EXPECT_EQ(Tracked::live, 1);
  o.emplace(heap("b"));
  EXPECT_EQ((*o).value, heap("b").value);
  EXPECT_EQ(Tracked::live, 1);
  o = kNone;
  EXPECT_FALSE(o);
  EXPECT_EQ(Tracked::live, 0);
  o.reset();  // resetting nothing is fine
  EXPECT_EQ(o.value_or(heap("c")).value, heap("c").value);
}

// Each copy, move and assignment between every pair of states: the target
// ends up equal to the source, and no instance is lost or doubled.
TEST_F(OptionalTest, CopiesMovesAndAssignmentsBetweenEmptyAndFull) {
  const Optional<Tracked> states[] = {Optional<Tracked>(), Optional<Tracked>(heap("x"))};
  for (const Optional<Tracked>& from : states) {
    for (const Optional<Tracked>& to : states) {
      Optional<Tracked> copied = to;
      copied = from;
      EXPECT_EQ(copied, from);
      Optional<Tracked> moved = to;
      Optional<Tracked> source = from;
      moved = std::move(source);
      EXPECT_EQ(moved, from);
      Optional<Tracked> built(std::move(moved));
      EXPECT_EQ(built, from);
    }
  }
  EXPECT_EQ(Tracked::live, 1);
}

// The new value is made before the old one goes, so it may come from inside.
TEST_F(OptionalTest, AssigningAValueFromInsideItselfKeepsIt) {
  struct Node {
    std::string name;
    Optional<std::string> note;
  };
  Optional<Node> node = Node{"outer", Optional<std::string>("kept note (heap-allocated text)")};
  node = Node{*node->note, kNone};
  ASSERT_TRUE(node);
  EXPECT_EQ(node->name, "kept note (heap-allocated text)");
  EXPECT_FALSE(node->note);
  Optional<Tracked> self = heap("self");
  self = *self;
  EXPECT_EQ(self->value, heap("self").value);
}

TEST_F(OptionalTest, AFailingCopyLeavesTheTargetAsItWas) {
  const Optional<Tracked> source = heap("new");
  Optional<Tracked> target = heap("old");
  Tracked::copies_left = 0;
  EXPECT_THROW(target = source, std::runtime_error);
  Tracked::copies_left = -1;
  ASSERT_TRUE(target);
  EXPECT_EQ(target->value, heap("old").value);
}

}  // namespace
}  // namespace quarm
