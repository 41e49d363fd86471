#include <gtest/gtest.h>

#include <string>

#include "base/sorted_set.h"

namespace quarm {
namespace {

// Ordered by the key only, so that which of two equivalent entries stayed
// is visible in `tag`.
struct Entry {
  int key;
  char tag;
};
struct EntryLess {
  bool operator()(const Entry& a, const Entry& b) const { return a.key < b.key; }
};
using EntrySet = SortedSet<Entry, EntryLess>;

std::string keys_of(const EntrySet& set) {
  std::string out;
  for (const Entry& e : set) out += std::to_string(e.key) + e.tag + " ";
  return out;
}

// Small sets and sets large enough that waiting elements are merged in
// several times, in every insertion order; membership is right before and
// after a read.
TEST(SortedSet, InsertsInAnyOrderIterateSortedAndKeepTheFirstOfEquivalents) {
  for (int n : {1, 5, 200, 3000}) {
    for (int order = 0; order < 3; ++order) {
      EntrySet set;
      std::string expected;
      for (int i = 0; i < n; ++i) {
        const int key = order == 0 ? i : order == 1 ? n - 1 - i : (i * 7919) % n;
        EXPECT_TRUE(set.insert({key, 'a'}).second);
        EXPECT_FALSE(set.insert({key, 'b'}).second) << "a second insert of " << key;
      }
      for (int i = 0; i < n; ++i) expected += std::to_string(i) + "a ";
      EXPECT_EQ(set.size(), static_cast<std::size_t>(n));
      EXPECT_EQ(keys_of(set), expected) << n << " keys, order " << order;
      EXPECT_TRUE(set.contains({n - 1, 'x'}));
      EXPECT_FALSE(set.contains({n, 'x'}));
      EXPECT_FALSE(set.insert({0, 'c'}).second);
      EXPECT_EQ(keys_of(set), expected);
    }
  }
}

TEST(SortedSet, ARangeIsSortedAtOnceKeepingTheFirst) {
  const Entry entries[] = {{3, 'a'}, {1, 'a'}, {3, 'b'}, {2, 'a'}, {1, 'b'}};
  const EntrySet set(entries, entries + 5);
  EXPECT_EQ(keys_of(set), "1a 2a 3a ");
}

}  // namespace
}  // namespace quarm
