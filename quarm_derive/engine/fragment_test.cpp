/*
 * Checks how a fragment, tokens tagged as expression or block, prints in expression, statement and
 * match arm position, and which spans the added braces and comma carry.
 */
#include "fragment.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/lex/token.h"

namespace quarm {
namespace {

syntax::TokenStream call() {
  return {syntax::make_ident("f"), syntax::make_group(syntax::Delimiter::Parenthesis, {})};
}

TEST(Fragment, PrintersByKind) {
  struct Case {
    Fragment::Kind kind;
    syntax::TokenStream (*printer)(Fragment);
    const char* expected;
  };
  // A block gains braces as an expression or an arm; an expression arm gets the comma that a
  // braced arm can omit.
  const Case cases[] = {
      {Fragment::Expr, as_expr, "f ()"},    {Fragment::Block, as_expr, "{f ()}"},
      {Fragment::Expr, as_stmts, "f ()"},   {Fragment::Block, as_stmts, "f ()"},
      {Fragment::Expr, as_match, "f () ,"}, {Fragment::Block, as_match, "{f ()}"},
  };
  for (const auto& c : cases) {
    const std::string actual = syntax::to_text(c.printer(Fragment{c.kind, call()}));
    EXPECT_EQ(actual, c.expected) << "kind " << c.kind;
  }
}

TEST(Fragment, AddedTokensCarryTheCallSite) {
  // Span 5 marks the input token, so it can be told from added ones.
  syntax::TokenStream spanned = {syntax::make_ident("x", 5)};
  auto braced = as_expr(block_fragment(spanned));
  ASSERT_EQ(braced.size(), 1u);
  EXPECT_EQ(braced[0].span, syntax::kCallSite);
  EXPECT_EQ(braced[0].children[0].span, 5u);
  auto arm = as_match(expr_fragment(spanned));
  ASSERT_EQ(arm.size(), 2u);
  EXPECT_EQ(arm[1].span, syntax::kCallSite);
}

}  // namespace
}  // namespace quarm
