#include "dummy.h"

#include <gtest/gtest.h>

#include "syntax/lex/lexer.h"
#include "syntax/parse/parse.h"
#include "syntax/print/print.h"
#include "testing/token_diff.h"

namespace quarm {
namespace {

// The text must lex: get takes the token stream out of the lexer's result, which can also hold an
// error.
syntax::TokenStream lexed(std::string_view text) {
  return syntax::get<syntax::TokenStream>(syntax::lex_with_span(text, syntax::kCallSite));
}

// Equal including the spacing of every punctuation character.
void expect_exact(const syntax::TokenStream& actual, std::string_view expected_text) {
  // Both sides are printed in debug form on failure, since plain text would not show a difference
  // in spacing.
  syntax::TokenStream expected = lexed(expected_text);
  EXPECT_EQ(actual, expected) << "actual:   " << syntax::debug_string(actual)
                              << "\nexpected: " << syntax::debug_string(expected);
}

TEST(WrapInConst, WithoutCratePathImportsTheRuntimeAsExternCrate) {
  syntax::TokenStream code = lexed("impl X for Y {}");
  expect_exact(wrap_in_const(kNone, code),
               "#[doc(hidden)] #[allow(non_upper_case_globals, unused_attributes, "
               "unused_qualifications)] const _: () = { #[allow(unused_extern_crates, "
               "clippy::useless_attribute)] extern crate quarm as _quarm; impl X for Y {} };");
}

TEST(WrapInConst, WithCratePathUsesIt) {
  // Parsed with span 4, which sets the path's tokens apart from those the wrapper adds.
  auto path = syntax::get<syntax::Path>(syntax::parse_str_path("::my::quarm", 4));
  syntax::TokenStream out = wrap_in_const(path, lexed("fn f() {}"));
  // respan moves the path's tokens to the call site too, where the expected text is lexed. The
  // spans themselves are checked below on the untouched `out`.
  expect_exact(syntax::respan(out, syntax::kCallSite),
               "#[doc(hidden)] #[allow(non_upper_case_globals, unused_attributes, "
               "unused_qualifications)] const _: () = { use ::my::quarm as _quarm; fn f() {} };");
  // The path keeps its own span; the wrapper's tokens are at the call site.
  const syntax::TokenStream& body = out[out.size() - 2].children;
  EXPECT_EQ(body[0].span, syntax::kCallSite);  // `use`
  // Index 0 is `use`, so the path starts at index 1 with the first half of `::`.
  EXPECT_EQ(body[1].span, 4u);                 // the path's first `:`
}

TEST(WrapInConst, EmptyCodeLeavesOnlyTheImport) {
  syntax::TokenStream out = wrap_in_const(kNone, {});
  // The output ends in `{ ... } ;`, so the block is the second to last token and its children are
  // the body.
  ASSERT_TRUE(out[out.size() - 2].is_group(syntax::Delimiter::Brace));
  EXPECT_TRUE(out.back().is_punct(';'));
  const syntax::TokenStream& body = out[out.size() - 2].children;
  EXPECT_TRUE(body.back().is_punct(';'));  // the import line ends the block
  EXPECT_FALSE(testing::first_difference(
      body, lexed("#[allow(unused_extern_crates, clippy::useless_attribute)] extern crate quarm "
                  "as _quarm;")));
}

}  // namespace
}  // namespace quarm
