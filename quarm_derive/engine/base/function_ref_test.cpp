#include "base/function_ref.h"

#include <gtest/gtest.h>

#include <string>

namespace quarm {
namespace {

int apply(FunctionRef<int(int)> f, int x) {
  return f(x);
}
int twice(int x) {
  return 2 * x;
}

TEST(FunctionRef, CallsLambdasWithTheirStateAndPlainFunctions) {
  int calls = 0;
  const int offset = 10;
  EXPECT_EQ(apply([&](int x) { return ++calls, x + offset; }, 1), 11);
  EXPECT_EQ(apply([&](int x) { return ++calls, x + offset; }, 2), 12);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(apply(twice, 21), 42);
  EXPECT_EQ(apply(&twice, 4), 8);
}

TEST(FunctionRef, ForwardsReferencesAndMutableCallables) {
  std::string text = "a";
  auto append = [count = 0](std::string& s) mutable { s += std::to_string(++count); };
  FunctionRef<void(std::string&)> f = append;
  f(text);
  f(text);
  EXPECT_EQ(text, "a12");  // the referenced callable keeps its own state
  FunctionRef<std::string(std::string &&)> take = [](std::string&& s) { return std::move(s); };
  std::string moved = "moved (heap-allocated text)";
  EXPECT_EQ(take(std::move(moved)), "moved (heap-allocated text)");
}

}  // namespace
}  // namespace quarm
