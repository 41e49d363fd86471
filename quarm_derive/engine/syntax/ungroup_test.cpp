/*
 * Checks that `ungroup` strips nested invisible groups, yet stops at parentheses and plain types.
 */
#include "syntax/ungroup.h"

#include <gtest/gtest.h>

#include "syntax/parse/parse.h"
#include "syntax/print/print.h"

namespace quarm::syntax {
namespace {

Type group_of(Type inner) {
  return Type{TypeGroup{kCallSite, std::move(inner)}};
}

TEST(Ungroup, RemovesEveryInvisibleGroup) {
  Type ty = get<Type>(parse_str_type("Vec<T>", 1));
  Type twice = group_of(group_of(ty));
  // `inner` refers into `twice`, which therefore has to outlive it.
  const Type& inner = ungroup(twice);
  EXPECT_TRUE(holds_alternative<TypePath>(inner.value));
  EXPECT_EQ(to_tokens(inner), to_tokens(ty));
}

TEST(Ungroup, KeepsParenthesesAndPlainTypes) {
  Type paren = get<Type>(parse_str_type("(u8)", 1));
  ASSERT_TRUE(holds_alternative<TypeParen>(paren.value));
  // Compares addresses: without a group the argument itself comes back, not a copy.
  EXPECT_EQ(&ungroup(paren), &paren);
  Type grouped_paren = group_of(paren);
  EXPECT_TRUE(holds_alternative<TypeParen>(ungroup(grouped_paren).value));
}

}  // namespace
}  // namespace quarm::syntax
