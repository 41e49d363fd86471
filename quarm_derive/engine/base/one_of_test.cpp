#include "base/one_of.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/box.h"
#include "base/internal_error.h"
#include "testing/tracked.h"

namespace quarm {
namespace {

using testing::Tracked;
using Value = OneOf<int, Tracked, std::string>;

class OneOfTest : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::live = 0, Tracked::copies_left = -1; }
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "leaked or doubly destroyed"; }
};

std::string describe(const Value& v) {
  return visit(
      [](const auto& held) -> std::string {
        using T = std::remove_cvref_t<decltype(held)>;
        if constexpr (std::is_same_v<T, int>) return "int " + std::to_string(held);
        if constexpr (std::is_same_v<T, Tracked>) return "tracked " + held.value;
        if constexpr (std::is_same_v<T, std::string>) return "string " + held;
      },
      v);
}

TEST_F(OneOfTest, EachAlternativeIsHeldReadAndVisited) {
  Value v;
  EXPECT_EQ(v.index(), 0u);
  EXPECT_EQ(get<int>(v), 0);  // default: the first alternative
  v = Tracked("t (heap-allocated text)");
  EXPECT_TRUE(holds_alternative<Tracked>(v));
  EXPECT_EQ(get_if<int>(&v), nullptr);
  EXPECT_EQ(describe(v), "tracked t (heap-allocated text)");
  v = std::string("s");
  EXPECT_EQ(Tracked::live, 0);  // the replaced alternative was destroyed
  EXPECT_EQ(describe(v), "string s");
  v.emplace<int>(7);
  EXPECT_EQ(describe(v), "int 7");
  const Value* none = nullptr;
  EXPECT_EQ(get_if<int>(none), nullptr);
}

// Visitors that return nothing take their own path: each alternative must
// reach the call exactly once, through a const and a mutable value alike.
TEST_F(OneOfTest, VisitorsWithoutAResultSeeTheHeldAlternative) {
  Value values[] = {Value(3), Value(Tracked("t")), Value(std::string("s"))};
  const char* const seen_as[] = {"int 3", "tracked t", "string s"};
  for (std::size_t i = 0; i < 3; ++i) {
    std::string seen;
    visit([&seen](const auto& held) { seen += describe(Value(held)) + ";"; },
          std::as_const(values[i]));
    EXPECT_EQ(seen, std::string(seen_as[i]) + ";");
    // The mutable visit hands out the stored value itself.
    visit(
        [](auto& held) {
          using T = std::remove_cvref_t<decltype(held)>;
          if constexpr (std::is_same_v<T, int>) held += 1;
          if constexpr (std::is_same_v<T, Tracked>) held.value += "!";
          if constexpr (std::is_same_v<T, std::string>) held += "!";
        },
        values[i]);
  }
  EXPECT_EQ(describe(values[0]), "int 4");
  EXPECT_EQ(describe(values[1]), "tracked t!");
  EXPECT_EQ(describe(values[2]), "string s!");
}

TEST_F(OneOfTest, ReadingAnotherAlternativeIsAnInternalError) {
  Value v = std::string("s");
  EXPECT_THROW(get<int>(v), InternalError);
  EXPECT_THROW(get<Tracked>(std::as_const(v)), InternalError);
}

TEST_F(OneOfTest, CopiesMovesAndAssignmentsAcrossAlternatives) {
  const Value values[] = {Value(3), Value(Tracked("t")), Value(std::string("s"))};
  for (const Value& from : values) {
    for (const Value& to : values) {
      Value copied = to;
      copied = from;
      EXPECT_EQ(describe(copied), describe(from));
      Value source = from;
      Value moved = to;
      moved = std::move(source);
      EXPECT_EQ(describe(moved), describe(from));
      Value built(std::move(moved));
      EXPECT_EQ(describe(built), describe(from));
    }
  }
  EXPECT_EQ(Tracked::live, 1);
}

// A recursive sum replaced by a part of itself, as `ty = inner_of(ty)`.
struct Tree {
  OneOf<std::string, Box<Tree>> value;
};

TEST_F(OneOfTest, AssigningFromInsideItselfKeepsTheInnerValue) {
  Tree tree{Box<Tree>(Tree{std::string("leaf (heap-allocated text)")})};
  tree.value = get<Box<Tree>>(tree.value)->value;
  EXPECT_EQ(get<std::string>(tree.value), "leaf (heap-allocated text)");
  Tree moved{Box<Tree>(Tree{std::string("moved leaf")})};
  moved.value = std::move(get<Box<Tree>>(moved.value)->value);
  EXPECT_EQ(get<std::string>(moved.value), "moved leaf");
}

}  // namespace
}  // namespace quarm
