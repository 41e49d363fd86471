#include "base/vec.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>

#include "testing/tracked.h"

namespace quarm {
namespace {

using testing::Tracked;

Vec<Tracked> tracked(std::initializer_list<const char*> texts) {
  Vec<Tracked> out;
  for (const char* text : texts) out.emplace_back(std::string(text) + " (heap-allocated text)");
  return out;
}

std::string joined(const Vec<Tracked>& values) {
  std::string out;
  for (const Tracked& t : values) out += t.value.substr(0, t.value.find(' ')) + ",";
  return out;
}

class VecTest : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::live = 0, Tracked::copies_left = -1; }
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "leaked or doubly destroyed"; }
};

// Growth must not invalidate an argument that refers into the Vec itself.
TEST_F(VecTest, PushBackOfAnOwnElementSurvivesGrowth) {
  Vec<Tracked> v = tracked({"a", "b", "c", "d"});
  ASSERT_EQ(v.size(), v.capacity());
  v.push_back(v[0]);
  v.emplace_back(v.back());
  EXPECT_EQ(joined(v), "a,b,c,d,a,a,");
}

struct InsertCase {
  const char* name;
  std::size_t position;
  std::size_t first, last;  // the range inserted, from a copy or from the Vec itself
  bool from_self;
  const char* expected;
};

TEST_F(VecTest, InsertPlacesTheRangeWhereverItComesFrom) {
  const InsertCase cases[] = {
      {"append from another", 3, 0, 2, false, "a,b,c,x,y,"},
      {"append from itself", 3, 0, 3, true, "a,b,c,a,b,c,"},
      {"middle from another", 1, 0, 2, false, "a,x,y,b,c,"},
      {"middle from itself", 1, 1, 3, true, "a,b,c,b,c,"},
      {"front from itself", 0, 2, 3, true, "c,a,b,c,"},
      {"empty range", 2, 1, 1, false, "a,b,c,"},
  };
  for (const InsertCase& c : cases) {
    Vec<Tracked> v = tracked({"a", "b", "c"});
    const Vec<Tracked> other = tracked({"x", "y"});
    const Vec<Tracked>& source = c.from_self ? v : other;
    v.insert(v.begin() + c.position, source.begin() + c.first, source.begin() + c.last);
    EXPECT_EQ(joined(v), c.expected) << c.name;
    // With spare capacity the insertion moves the tail in place.
    Vec<Tracked> roomy = tracked({"a", "b", "c"});
    roomy.reserve(16);
    const Vec<Tracked>& roomy_source = c.from_self ? roomy : other;
    roomy.insert(roomy.begin() + c.position, roomy_source.begin() + c.first,
                 roomy_source.begin() + c.last);
    EXPECT_EQ(joined(roomy), c.expected) << c.name << ", in place";
  }
}

TEST_F(VecTest, MoveIteratorsMoveTheElementsOut) {
  Vec<Tracked> v = tracked({"a"});
  Vec<Tracked> from = tracked({"b", "c"});
  v.insert(v.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  EXPECT_EQ(joined(v), "a,b,c,");
  EXPECT_EQ(from.size(), 2u);
  EXPECT_TRUE(from[0].value.empty());
}

// A move iterator over the Vec's own storage is recognised through the
// pointer it wraps: the elements are taken before the storage grows.
TEST_F(VecTest, MoveIteratorsOverItselfSurviveGrowth) {
  Vec<Tracked> v = tracked({"a", "b", "c", "d"});
  ASSERT_EQ(v.size(), v.capacity());
  v.insert(v.end(), std::make_move_iterator(v.begin() + 1), std::make_move_iterator(v.begin() + 3));
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(joined(v), "a,,,d,b,c,");
}

// A reverse iterator from the end wraps the end pointer, one past the
// storage, and still reads from it.
TEST_F(VecTest, ReverseIteratorsOverItselfSurviveGrowth) {
  Vec<Tracked> v = tracked({"a", "b", "c", "d"});
  ASSERT_EQ(v.size(), v.capacity());
  v.insert(v.end(), std::make_reverse_iterator(v.end()), std::make_reverse_iterator(v.begin()));
  EXPECT_EQ(joined(v), "a,b,c,d,d,c,b,a,");
}

TEST_F(VecTest, EraseResizeAndPopKeepTheRestInOrder) {
  Vec<Tracked> v = tracked({"a", "b", "c", "d", "e"});
  v.erase(v.begin() + 1, v.begin() + 3);
  EXPECT_EQ(joined(v), "a,d,e,");
  v.erase(v.begin());
  v.pop_back();
  EXPECT_EQ(joined(v), "d,");
  v.resize(3, Tracked("z"));
  EXPECT_EQ(joined(v), "d,z,z,");
  v.clear();
  EXPECT_TRUE(v.empty());
}

TEST_F(VecTest, CopyMoveAndCompare) {
  const Vec<Tracked> a = tracked({"a", "b"});
  Vec<Tracked> b = a;
  EXPECT_EQ(a, b);
  b.push_back(Tracked("c"));
  EXPECT_FALSE(a == b);
  Vec<Tracked> c = std::move(b);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(joined(c), "a,b,c,");
  c = a;
  EXPECT_EQ(c, a);
  c = Vec<Tracked>{};
  EXPECT_TRUE(c.empty());
}

// A copy that fails part way destroys what it made and frees its storage;
// the source is unchanged (the sanitizer build sees any leak).
TEST_F(VecTest, AFailingCopyLeavesNothingBehind) {
  const Vec<Tracked> source = tracked({"a", "b", "c", "d"});
  Tracked::copies_left = 2;
  EXPECT_THROW({ Vec<Tracked> copy(source); }, std::runtime_error);
  Tracked::copies_left = -1;
  EXPECT_EQ(Tracked::live, 4);
  EXPECT_EQ(joined(source), "a,b,c,d,");
}

TEST_F(VecTest, TrivialElementsTakeTheByteCopyPath) {
  Vec<int> v{1, 2, 3};
  v.insert(v.begin() + 1, v.begin(), v.end());
  v.erase(v.begin());
  const Vec<int> expected{1, 2, 3, 2, 3};
  EXPECT_EQ(v, expected);
  Vec<int> sized(3);
  EXPECT_EQ(sized, (Vec<int>{0, 0, 0}));
}

}  // namespace
}  // namespace quarm
