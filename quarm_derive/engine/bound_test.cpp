/*
 * Checks the generics helpers by building a model from a line of Rust source, applying one helper
 * and comparing the printed tokens with the expected text. The comparisons use compact text, so
 * spacing between tokens does not matter. Each test asserts that the model has a container before
 * it dereferences it.
 */
#include "bound.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/print/print.h"
#include "testing/test_model.h"

namespace quarm::bound {
namespace {

std::string text(const syntax::TokenStream& tokens) {
  return syntax::to_text(tokens);
}

// Spaced text of both parts, used for the failure message only.
std::string params_and_where(const syntax::Generics& generics) {
  return text(syntax::to_tokens(generics)) + " | " + text(syntax::where_clause_tokens(generics));
}

TEST(Bound, TypeOfItemNamesEveryParameter) {
  const struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"struct S<'a, T: Clone> { a: &'a T }", "S < 'a , T >"},
      {"struct S { a: u8 }", "S < >"},
      {"struct S<const N: usize> { a: [u8; N] }", "S < N >"},
      {"struct S<'a, T, const N: usize = 3, U = u8> { a: &'a [T; N], b: U }",
       "S < 'a , T , N , U >"},
  };
  // The cases cover bounds, defaults, const parameters and an item without parameters, which still
  // gets its brackets.
  for (const auto& c : cases) {
    auto model = testing::build_model(c.source);
    ASSERT_TRUE(model.cont) << c.source;
    const std::string actual = text(syntax::to_tokens(type_of_item(*model.cont)));
    // The expected text is lexed and printed the same way as the result, so both sides have the
    // same spacing.
    EXPECT_EQ(syntax::to_compact_text(syntax::to_tokens(type_of_item(*model.cont))),
              syntax::to_compact_text(testing::lex_source(c.expected)))
        << c.source << " gave " << actual;
  }
}

TEST(Bound, WithoutDefaultsKeepsConstDefaults) {
  auto model = testing::build_model("struct S<T = u8, const N: usize = 3> { a: T }");
  ASSERT_TRUE(model.cont);
  EXPECT_EQ(syntax::to_compact_text(syntax::to_tokens(without_defaults(*model.cont->generics))),
            "<T,constN:usize=3>");
}

TEST(Bound, WithLifetimeBoundPutsTheLifetimeFirstAndBoundsEveryParameter) {
  auto model =
      testing::build_model("struct S<'a, T: Clone, const N: usize> where T: Copy { a: T }");
  ASSERT_TRUE(model.cont);
  // The lifetime is passed with its quote, which must not be doubled in the output.
  const auto generics = with_lifetime_bound(*model.cont->generics, "'__a");
  EXPECT_EQ(syntax::to_compact_text(syntax::to_tokens(generics)),
            "<'__a,'a:'__a,T:Clone+'__a,constN:usize>");
  EXPECT_EQ(syntax::to_compact_text(syntax::where_clause_tokens(generics)), "whereT:Copy");
}

TEST(Bound, WithSelfBoundAppendsTheItemType) {
  auto model = testing::build_model("struct S<'a, T> where T: Copy { a: &'a T }");
  ASSERT_TRUE(model.cont);
  syntax::Path bound;
  bound.segments.items.push_back({syntax::Ident{"Default", false, syntax::kCallSite}, {}});
  // The written predicate `T: Copy` has to stay in front of the added one.
  const auto generics = with_self_bound(*model.cont, *model.cont->generics, bound);
  EXPECT_EQ(syntax::to_compact_text(syntax::where_clause_tokens(generics)),
            "whereT:Copy,S<'a,T>:Default")
      << params_and_where(generics);
}

}  // namespace
}  // namespace quarm::bound
