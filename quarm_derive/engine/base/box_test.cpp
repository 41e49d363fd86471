#include "base/box.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/optional.h"
#include "testing/tracked.h"

namespace quarm {
namespace {

using testing::Tracked;

class BoxTest : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::live = 0, Tracked::copies_left = -1; }
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "leaked or doubly destroyed"; }
};

TEST_F(BoxTest, CopiesAreDeepAndMovesTakeThePointer) {
  Box<Tracked> a(Tracked("a (heap-allocated text)"));
  Box<Tracked> b = a;
  EXPECT_NE(&*a, &*b);
  b->value = "b";
  EXPECT_EQ(a->value, "a (heap-allocated text)");
  EXPECT_EQ(Tracked::live, 2);
  const Tracked* held = &*a;
  Box<Tracked> c = std::move(a);
  EXPECT_EQ(&*c, held);
  a = b;  // a moved-from box may be assigned again
  EXPECT_EQ(a->value, "b");
  c = std::move(b);
  EXPECT_EQ(c->value, "b");
  EXPECT_EQ(Tracked::live, 2);
}

// A recursive node replaced by a part of itself, as `ty = inner_of(ty)`.
struct Chain {
  std::string name;
  Optional<Box<Chain>> next;
};

TEST_F(BoxTest, AssigningFromInsideItselfKeepsTheInnerValue) {
  Box<Chain> chain(Chain{"outer", Box<Chain>(Chain{"inner (heap-allocated text)", kNone})});
  chain = **chain->next;
  EXPECT_EQ(chain->name, "inner (heap-allocated text)");
  EXPECT_FALSE(chain->next);
  Box<Chain> moved(Chain{"outer", Box<Chain>(Chain{"moved inner", kNone})});
  moved = std::move(*moved->next);
  EXPECT_EQ(moved->name, "moved inner");
}

TEST_F(BoxTest, DefaultHoldsADefaultValue) {
  Box<std::string> empty;
  EXPECT_EQ(empty.get(), "");
}

}  // namespace
}  // namespace quarm
